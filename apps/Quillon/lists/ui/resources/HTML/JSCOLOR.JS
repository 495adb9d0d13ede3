// The colour picker of the colour dialog's Custom page: a hue and saturation matrix (hue across,
// saturation down, drawn at full brightness), a brightness bar for the chosen hue and saturation,
// a preview, and the fields H, S, V (degrees and whole percent), R, G, B (0-255) and # (six digits).
// new ColorPicker(field, options): the field is the "#" input; options.pickerAnchor is the element
// the picker is drawn into, options.valueElement the element that shows the colour.
var colorMath = {
  clamp: function (value, low, high) { return Math.min(high, Math.max(low, value)); },
  // A field's whole number; text that is not a number counts as 0.
  number: function (text) { var n = parseInt(text, 10); return isNaN(n) ? 0 : n; },
  hsvToRgb: function (h, s, v) {
    var c = v * s, hp = (h % 360) / 60, x = c * (1 - Math.abs((hp % 2) - 1)), m = v - c;
    var rgb = hp < 1 ? [c, x, 0] : hp < 2 ? [x, c, 0] : hp < 3 ? [0, c, x] : hp < 4 ? [0, x, c] : hp < 5 ? [x, 0, c] : [c, 0, x];
    return [Math.round((rgb[0] + m) * 255), Math.round((rgb[1] + m) * 255), Math.round((rgb[2] + m) * 255)];
  },
  rgbToHsv: function (r, g, b) {
    r /= 255; g /= 255; b /= 255;
    var max = Math.max(r, g, b), min = Math.min(r, g, b), d = max - min, h = 0;
    if (d > 0) {
      h = max === r ? 60 * (((g - b) / d) % 6) : max === g ? 60 * ((b - r) / d + 2) : 60 * ((r - g) / d + 4);
    }
    if (h < 0) { h += 360; }
    return [h, max === 0 ? 0 : d / max, max];
  },
  hex2: function (n) { var t = n.toString(16).toUpperCase(); return t.length < 2 ? "0" + t : t; }
};

function ColorPicker(field, options) {
  var self = this;
  var size = 256;
  this.field = field;
  this.rgb = [255, 255, 255];
  this.hsv = [0, 0, 1];
  var anchor = options.pickerAnchor;
  var matrix = document.createElement("canvas");
  matrix.width = size; matrix.height = size; matrix.id = "pickerMatrix";
  matrix.style.cursor = "crosshair";
  var bar = document.createElement("canvas");
  bar.width = 16; bar.height = size; bar.id = "pickerBar";
  bar.style.marginLeft = "6px"; bar.style.cursor = "pointer";
  anchor.appendChild(matrix);
  anchor.appendChild(bar);
  this.matrix = matrix;
  this.bar = bar;

  (function drawMatrix() {
    var context = matrix.getContext("2d");
    var image = context.createImageData(size, size);
    for (var y = 0; y < size; ++y) {
      for (var x = 0; x < size; ++x) {
        var rgb = colorMath.hsvToRgb(x * 360 / size, 1 - y / (size - 1), 1);
        var at = (y * size + x) * 4;
        image.data[at] = rgb[0]; image.data[at + 1] = rgb[1]; image.data[at + 2] = rgb[2]; image.data[at + 3] = 255;
      }
    }
    context.putImageData(image, 0, 0);
  })();

  this.drawBar = function () {
    var context = bar.getContext("2d");
    for (var y = 0; y < size; ++y) {
      var rgb = colorMath.hsvToRgb(self.hsv[0], self.hsv[1], 1 - y / (size - 1));
      context.fillStyle = "rgb(" + rgb[0] + "," + rgb[1] + "," + rgb[2] + ")";
      context.fillRect(0, y, 16, 1);
    }
    context.fillStyle = "#000000";
    var marker = Math.round((1 - self.hsv[2]) * (size - 1));
    context.fillRect(0, colorMath.clamp(marker - 1, 0, size - 3), 16, 3);
  };

  // Every field and the preview from the colour held.
  this.show = function () {
    var value = function (id, v) { document.getElementById(id).value = v; };
    value("H", Math.round(self.hsv[0]) % 360);
    value("S", Math.round(self.hsv[1] * 100));
    value("V", Math.round(self.hsv[2] * 100));
    value("R", self.rgb[0]); value("G", self.rgb[1]); value("B", self.rgb[2]);
    field.value = colorMath.hex2(self.rgb[0]) + colorMath.hex2(self.rgb[1]) + colorMath.hex2(self.rgb[2]);
    options.valueElement.style.backgroundColor = "#" + field.value;
    self.drawBar();
  };
  this.fromRGB = function (r, g, b) {
    self.rgb = [colorMath.clamp(r, 0, 255), colorMath.clamp(g, 0, 255), colorMath.clamp(b, 0, 255)];
    self.hsv = colorMath.rgbToHsv(self.rgb[0], self.rgb[1], self.rgb[2]);
    self.show();
  };
  this.fromHSV = function (h, s, v) {
    self.hsv = [colorMath.clamp(h, 0, 359.999), colorMath.clamp(s, 0, 1), colorMath.clamp(v, 0, 1)];
    self.rgb = colorMath.hsvToRgb(self.hsv[0], self.hsv[1], self.hsv[2]);
    self.show();
  };
  // The "#" field's text: six hexadecimal digits, with or without "#"; anything else changes nothing.
  this.importColor = function () {
    var text = field.value.replace(/^\s*#?/, "").replace(/\s+$/, "");
    if (!/^[0-9A-Fa-f]{6}$/.test(text)) { self.show(); return false; }
    self.fromRGB(parseInt(text.substr(0, 2), 16), parseInt(text.substr(2, 2), 16), parseInt(text.substr(4, 2), 16));
    return true;
  };
  this.hex = function () { return "#" + colorMath.hex2(self.rgb[0]) + colorMath.hex2(self.rgb[1]) + colorMath.hex2(self.rgb[2]); };

  var dragging = null;
  var pick = function (event) {
    var box = dragging.getBoundingClientRect();
    var x = colorMath.clamp(event.clientX - box.left, 0, size - 1), y = colorMath.clamp(event.clientY - box.top, 0, size - 1);
    if (dragging === matrix) {
      self.fromHSV(x * 360 / size, 1 - y / (size - 1), self.hsv[2] > 0 ? self.hsv[2] : 1);
    } else {
      self.fromHSV(self.hsv[0], self.hsv[1], 1 - y / (size - 1));
    }
  };
  matrix.addEventListener("mousedown", function (event) { dragging = matrix; pick(event); event.preventDefault(); });
  bar.addEventListener("mousedown", function (event) { dragging = bar; pick(event); event.preventDefault(); });
  document.addEventListener("mousemove", function (event) { if (dragging) { pick(event); } });
  document.addEventListener("mouseup", function () { dragging = null; });

  field.addEventListener("change", function () { self.importColor(); });
  ["R", "G", "B"].forEach(function (id) {
    document.getElementById(id).addEventListener("change", function () {
      self.fromRGB(colorMath.number(document.getElementById("R").value), colorMath.number(document.getElementById("G").value),
                   colorMath.number(document.getElementById("B").value));
    });
  });
  ["H", "S", "V"].forEach(function (id) {
    document.getElementById(id).addEventListener("change", function () {
      self.fromHSV(colorMath.number(document.getElementById("H").value), colorMath.number(document.getElementById("S").value) / 100,
                   colorMath.number(document.getElementById("V").value) / 100);
    });
  });
  this.importColor();
}
