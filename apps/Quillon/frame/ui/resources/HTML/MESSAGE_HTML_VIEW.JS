// The notice of a message view: it replaces the page's whole body.
function win_message_SetMessage(text) { document.body.innerHTML = text; }
