// The error box of the browser backend (an emscripten library): a modal
// <dialog> in the page with the caption, a stop sign, the message and an OK
// button. The program sleeps (ASYNCIFY) until it is dismissed: by OK (a
// click, Enter or Space on it) or Escape. The page stays inert meanwhile.
// Its look is site.css's (.error-box).
mergeInto(LibraryManager.library, {
  $LensErrorBox: {
    // A red disc with a white cross, as desktops show an error.
    sign: '<svg class="error-box-sign" viewBox="0 0 32 32" width="32" height="32" aria-hidden="true">' +
          '<circle cx="16" cy="16" r="15" fill="#c42b1c"/>' +
          '<path d="M10.5 10.5l11 11m0-11l-11 11" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/></svg>',
    make: function(caption, text) {
      var dialog = document.createElement('dialog');
      dialog.className = 'error-box';
      dialog.setAttribute('role', 'alertdialog');
      dialog.setAttribute('aria-labelledby', 'error-box-caption');
      dialog.setAttribute('aria-describedby', 'error-box-text');
      dialog.innerHTML = '<form method="dialog"><h2 id="error-box-caption"></h2><div class="error-box-body">' +
                         LensErrorBox.sign + '<p id="error-box-text"></p></div>' +
                         '<div class="error-box-buttons"><button type="submit" autofocus>OK</button></div></form>';
      dialog.querySelector('#error-box-caption').textContent = caption;
      dialog.querySelector('#error-box-text').textContent = text;
      // A key held down since before the box came (the one whose drawing
      // failed) does not dismiss it by repeating.
      dialog.addEventListener('keydown', function(event) {
        if (event.repeat) event.preventDefault();
      });
      return dialog;
    },
  },

  lens_page_error_box__deps: ['$LensErrorBox', '$LensPage'],
  lens_page_error_box: function(caption, text) {
    if (typeof document == 'undefined' || typeof HTMLDialogElement == 'undefined') return 0;
    return Asyncify.handleSleep(function(wakeUp) {
      var dialog = LensErrorBox.make(UTF8ToString(caption), UTF8ToString(text));
      dialog.addEventListener('close', function() {
        dialog.remove();
        // The form's window has the focus again, as after a box on the desktop.
        if (LensPage.canvas && !LensPage.canvas.hidden) LensPage.canvas.focus();
        setTimeout(function() { wakeUp(1); }, 0);
      }, {once: true});
      document.body.append(dialog);
      dialog.showModal();
    });
  },
});
