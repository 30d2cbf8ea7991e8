// The page's side of the browser backend (an emscripten library): the canvas
// the page hands the program as Module.canvas, its input, the program's
// wait for it, the page's devicePixelRatio and the room the canvas has.
// WebBackend.cpp calls these through web/Page.h; they translate and decide
// nothing.
//
// DOM events are queued as they come and taken by the program's loop one at
// a time. While the loop waits it sleeps (ASYNCIFY); an event wakes it from
// a task of its own, after the event's dispatch, so the program never runs
// inside a listener (a desktop program takes its events from a queue too).
mergeInto(LibraryManager.library, {
  $LensPage: {
    // TPageEvent's kinds (web/Page.h).
    kinds: {press: 1, release: 2, cancelPress: 3, key: 4, rescale: 5},
    canvas: null,
    events: [],
    // Ends the program's wait, while it waits.
    ending: null,
    // Wake came while the program was not waiting.
    woken: false,
    // The left button went down on the canvas and is not up yet.
    pressing: false,
    // What pressed last on the canvas (TPointer of web/Input.h): a touch
    // or a pen comes as a mouse's press too, counted as taps go.
    pointers: {mouse: 0, touch: 1, pen: 2},
    pointerKind: 0,

    push: function(event) {
      LensPage.events.push(event);
      LensPage.endWait();
    },
    endWait: function() {
      var ending = LensPage.ending;
      LensPage.ending = null;
      if (ending) setTimeout(ending, 0);
    },
    // A mouse event's point from the canvas's top left, and the canvas's
    // size, in CSS pixels (the canvas has no border or padding).
    pointer: function(kind, event, detail) {
      var box = LensPage.canvas.getBoundingClientRect();
      return {kind: kind, detail: detail, pointer: LensPage.pointerKind, x: event.clientX - box.left,
              y: event.clientY - box.top, width: box.width, height: box.height};
    },
    // The room the canvas has, in device pixels: the width of the box it
    // lies in and the height of the window, as a desktop's work area is the
    // screen less its panels.
    area: function() {
      var box = LensPage.canvas.parentElement;
      var style = getComputedStyle(box);
      var width = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      var ratio = window.devicePixelRatio || 1;
      return {width: Math.max(0, Math.floor(width * ratio)), height: Math.floor(window.innerHeight * ratio)};
    },
    // The area the program last fitted its form to.
    fitted: null,
    // A changed room (the window resized, a phone turned) is reported as a
    // screen of another size is: the form is fitted to it again.
    checkArea: function() {
      var fitted = LensPage.fitted;
      if (!fitted) return;
      var area = LensPage.area();
      if (area.width === fitted.width && area.height === fitted.height) return;
      LensPage.fitted = area;
      LensPage.push({kind: LensPage.kinds.rescale, ratio: window.devicePixelRatio || 1});
    },
    // The canvas holds `width` × `height` pixels, one a device pixel: its
    // box is that many device pixels. The box's size is laid out in 64ths of
    // a device pixel; a 256th more than the size keeps a product rounded
    // down from losing one of them, and the box a pixel.
    size: function(width, height) {
      var canvas = LensPage.canvas;
      var ratio = window.devicePixelRatio || 1;
      if (canvas.width !== width) canvas.width = width;
      if (canvas.height !== height) canvas.height = height;
      canvas.style.width = (width + 1 / 256) / ratio + 'px';
      canvas.style.height = (height + 1 / 256) / ratio + 'px';
    },
    // The devicePixelRatio last reported.
    ratio: 1,
    // Reports every change of devicePixelRatio, as a window moved to a screen
    // of another text size is told. A media query on the ratio tells of a
    // move to another screen; a zoom resizes the page's viewport too, and
    // some browsers tell of it only so.
    watchRatio: function() {
      LensPage.ratio = window.devicePixelRatio || 1;
      if (typeof matchMedia != 'function') return;
      window.addEventListener('resize', LensPage.checkRatio);
      LensPage.watchQuery();
    },
    watchArea: function() {
      window.addEventListener('resize', LensPage.checkArea);
      if (typeof ResizeObserver == 'function')
        new ResizeObserver(LensPage.checkArea).observe(LensPage.canvas.parentElement);
    },
    // The query on the ratio last reported; the one before it is let go, so
    // zooming to and fro leaves no listeners behind.
    query: null,
    watchQuery: function() {
      if (LensPage.query) LensPage.query.removeEventListener('change', LensPage.checkRatio);
      LensPage.query = matchMedia('(resolution: ' + LensPage.ratio + 'dppx)');
      LensPage.query.addEventListener('change', LensPage.checkRatio);
    },
    checkRatio: function() {
      var ratio = window.devicePixelRatio || 1;
      if (ratio === LensPage.ratio) return;
      LensPage.ratio = ratio;
      LensPage.push({kind: LensPage.kinds.rescale, ratio: ratio});
      LensPage.watchQuery();
    },
    // Keys that type text have no default action on a canvas worth keeping,
    // but Space would scroll the page: the page takes them. Tab moves the
    // focus, named keys scroll, and combinations with Ctrl, Alt or the command
    // key stay the browser's shortcuts.
    takesKey: function(event, altGraph) {
      var command = (event.ctrlKey || event.altKey) && !altGraph || event.metaKey;
      var named = event.key === 'Enter' || event.key === 'Escape' || event.key === 'Backspace';
      return !command && (named || Array.from(event.key).length === 1);
    },
    listen: function(canvas) {
      var kinds = LensPage.kinds;
      canvas.addEventListener('pointerdown', function(event) {
        LensPage.pointerKind = LensPage.pointers[event.pointerType] || 0;
      });
      canvas.addEventListener('mousedown', function(event) {
        if (event.button !== 0) return;
        LensPage.pressing = true;
        LensPage.push(LensPage.pointer(kinds.press, event, event.detail));
      });
      // The release comes to the window wherever the pointer is by then.
      window.addEventListener('mouseup', function(event) {
        if (event.button !== 0 || !LensPage.pressing) return;
        LensPage.pressing = false;
        LensPage.push(LensPage.pointer(kinds.release, event, 0));
      });
      window.addEventListener('blur', function() {
        if (!LensPage.pressing) return;
        LensPage.pressing = false;
        LensPage.push({kind: kinds.cancelPress});
      });
      canvas.addEventListener('keydown', function(event) {
        if (event.isComposing) return;
        var altGraph = event.getModifierState('AltGraph');
        var modifiers = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.metaKey ? 4 : 0) | (altGraph ? 8 : 0);
        LensPage.push({kind: kinds.key, key: event.key, modifiers: modifiers});
        if (LensPage.takesKey(event, altGraph)) event.preventDefault();
      });
    },
  },

  lens_page_open__deps: ['$LensPage'],
  lens_page_open: function() {
    if (typeof document == 'undefined' || !(Module['canvas'] instanceof HTMLCanvasElement)) return 0;
    LensPage.canvas = Module['canvas'];
    LensPage.watchRatio();
    LensPage.watchArea();
    return 1;
  },

  lens_page_area__deps: ['$LensPage'],
  lens_page_area: function(width, height) {
    var area = LensPage.area();
    LensPage.fitted = area;
    HEAP32[width >> 2] = area.width;
    HEAP32[height >> 2] = area.height;
  },

  lens_page_pixel_ratio: function() {
    return typeof window != 'undefined' && window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
  },

  lens_page_show__deps: ['$LensPage'],
  lens_page_show: function(caption, width, height) {
    var canvas = LensPage.canvas;
    document.title = UTF8ToString(caption);
    canvas.hidden = false;
    LensPage.size(width, height);
    LensPage.listen(canvas);
    // The page stays where it is, its heading on the screen.
    canvas.focus({preventScroll: true});
  },

  lens_page_hide__deps: ['$LensPage'],
  lens_page_hide: function() {
    LensPage.canvas.hidden = true;
  },

  lens_page_present__deps: ['$LensPage'],
  lens_page_present: function(rgba, width, height) {
    var canvas = LensPage.canvas;
    LensPage.size(width, height);
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
  },

  lens_page_next__deps: ['$LensPage'],
  lens_page_next: function(record) {
    var event = LensPage.events.shift();
    if (!event) return 0;
    HEAP32[record >> 2] = event.kind;
    HEAP32[(record + 4) >> 2] = event.detail || 0;
    HEAP32[(record + 8) >> 2] = event.modifiers || 0;
    HEAP32[(record + 12) >> 2] = event.pointer || 0;
    HEAPF64[(record + 16) >> 3] = event.x || 0;
    HEAPF64[(record + 24) >> 3] = event.y || 0;
    HEAPF64[(record + 32) >> 3] = event.width || 0;
    HEAPF64[(record + 40) >> 3] = event.height || 0;
    HEAPF64[(record + 48) >> 3] = event.ratio || 0;
    stringToUTF8(event.key || '', record + 56, 32);
    return 1;
  },

  lens_page_wait__deps: ['$LensPage'],
  lens_page_wait: function(timeout) {
    // Back from a sleep, the wait is over: only Asyncify is told so.
    if (Asyncify.state === Asyncify.State.Normal) {
      if (LensPage.events.length > 0 || LensPage.woken || timeout === 0) {
        LensPage.woken = false;
        return;
      }
    }
    Asyncify.handleSleep(function(wakeUp) {
      var timer = timeout > 0 ? setTimeout(end, timeout) : null;
      var ended = false;
      // The time limit and an event may both end the wait: the first does.
      function end() {
        if (ended) return;
        ended = true;
        if (timer !== null) clearTimeout(timer);
        LensPage.ending = null;
        LensPage.woken = false;
        wakeUp();
      }
      LensPage.ending = end;
    });
  },

  lens_page_wake__deps: ['$LensPage'],
  lens_page_wake: function() {
    LensPage.woken = true;
    LensPage.endWait();
  },
});
