// Places the game's 400 x 300 picture in the window: the largest size that
// fits, centred on a quiet background, keeping the fullscreen button's
// corner free. A whole number of device pixels per picture pixel keeps the
// picture crisp, and is used while it keeps at least kCrispShare of the
// largest size: a child sees a big, slightly soft picture better than a
// much smaller sharp one (a phone in landscape would lose a quarter).
// Also: the fullscreen button, and the program itself, or a plain message
// where the browser cannot play it.
"use strict";
(function () {
  const kWidth = 400;
  const kHeight = 300;
  const kCrispShare = 0.85;
  const kCorner = 64; // the button's 48 px and its margins

  const canvas = document.getElementById("screen");
  const button = document.getElementById("fullscreen");
  const status = document.getElementById("status");

  // The box, in CSS pixels, for a viewport of w x h at a device pixel ratio.
  function placement(w, h, ratio) {
    // The corner is kept free by a band along the top or along the right,
    // whichever leaves the bigger picture.
    const scaleTop = Math.min(w / kWidth, (h - kCorner) / kHeight);
    const scaleSide = Math.min((w - kCorner) / kWidth, h / kHeight);
    const bandOnTop = scaleTop >= scaleSide;
    let scale = Math.max(scaleTop, scaleSide);
    // A window too small for a band: the picture fills it, button or not.
    if (scale <= 0) scale = Math.min(w / kWidth, h / kHeight);
    let crisp = false;
    const devicePixels = Math.floor(scale * ratio);
    if (devicePixels >= 1 && devicePixels >= kCrispShare * scale * ratio) {
      scale = devicePixels / ratio;
      crisp = true;
    }
    const width = kWidth * scale;
    const height = kHeight * scale;
    let left = (w - width) / 2;
    let top = (h - height) / 2;
    // Centred unless that covers the button: then moved off its band.
    if (left + width > w - kCorner && top < kCorner) {
      if (bandOnTop) top = Math.max(top, Math.min(kCorner, h - height));
      else left = Math.min(left, Math.max(0, w - kCorner - width));
    }
    // Whole device pixels, so that crisp pixels stay even.
    const snap = (v) => Math.round(v * ratio) / ratio;
    return { left: snap(left), top: snap(top), width, height, crisp };
  }

  function fit() {
    const w = document.documentElement.clientWidth || window.innerWidth;
    const h = document.documentElement.clientHeight || window.innerHeight;
    const box = placement(w, h, window.devicePixelRatio || 1);
    const style = canvas.style;
    style.margin = "0";
    style.left = box.left + "px";
    style.top = box.top + "px";
    style.width = box.width + "px";
    style.height = box.height + "px";
    canvas.classList.toggle("crisp", box.crisp);
    canvas.classList.toggle("smooth", !box.crisp);
  }

  let pending = false;
  function fitSoon() {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      fit();
    });
  }

  function setUpFullscreen() {
    const root = document.documentElement;
    if (!document.fullscreenEnabled || !root.requestFullscreen) {
      button.hidden = true;
      return;
    }
    button.addEventListener("click", () => {
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      else root.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
    });
    // The button keeps no focus, so Enter and Space go to the game.
    button.addEventListener("pointerup", () => button.blur());
    document.addEventListener("fullscreenchange", fitSoon);
  }

  function say(text) {
    status.textContent = text;
  }

  function canPlay() {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
      say("このブラウザではあそべません（WebAssembly がありません）。\n" +
          "This browser cannot play the game: it has no WebAssembly.");
      return false;
    }
    if (!window.AudioContext && !window.webkitAudioContext) {
      say("このブラウザではあそべません（Web Audio がありません）。\n" +
          "This browser cannot play the game: it has no Web Audio.");
      return false;
    }
    return true;
  }

  window.addEventListener("resize", fitSoon);
  window.addEventListener("orientationchange", fitSoon);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", fitSoon);
  // A long press, a right click or a drag never opens anything on the page.
  document.addEventListener("contextmenu", (e) => e.preventDefault());
  document.addEventListener("dragstart", (e) => e.preventDefault());
  document.addEventListener("selectstart", (e) => e.preventDefault());
  setUpFullscreen();
  fit();
  // The program, once app.js has the game for this page; only where it can
  // run: elsewhere its loader would fail with a message less plain than
  // the one above.
  function startProgram() {
    const program = document.createElement("script");
    program.src = "mofron.js";
    document.body.appendChild(program);
  }
  window.mofronPage = { placement, fit, canPlay: canPlay(), startProgram };
})();
