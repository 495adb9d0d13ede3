window.utilsRan = true;
document.addEventListener("DOMContentLoaded", function () {
    document.getElementById("heading").setAttribute("data-utils", "ran");
});
