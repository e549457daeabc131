// The page's side of the web back-end (an emscripten --js-library): the canvas, the keys, the output under the
// picture, downloads, and the sleeps that hand the browser its turn. The page (index.html) holds the elements:
// #screen with the canvas #picture and the text field #keys, the output #output and the notes #status.

var ZhqPageLibrary = {
  $ZhqPage: {
    events: [],            // [kind, value] pairs, oldest first: kind carries the modifier bits
    closeRequested: false,
    resized: true,
    ended: false,
    wake: null,            // ends the current sleep early, when it waits for input
    sent: '',              // what the text field holds after its sentinel, already passed on as keys
    source: null,          // canvases: the picture at its own size, then enlarged by whole factors
    enlarged: null,

    // The text field always starts with this, so that a backspace on an on-screen keyboard has something to
    // delete and shows up as a change.
    SENTINEL: '\u00a0',
    KEY_DOWN: 1,
    TEXT: 2,
    CONTROL: 1 << 8,
    ALT: 1 << 9,
    ALT_GRAPH: 1 << 10,

    init: function() {
      var page = ZhqPage;
      var screen = document.getElementById('screen');
      var keys = document.getElementById('keys');
      page.canvas = document.getElementById('picture');
      page.keys = keys;
      page.source = document.createElement('canvas');
      page.enlarged = document.createElement('canvas');
      keys.value = page.SENTINEL;

      window.addEventListener('keydown', page.onKeyDown, true);
      keys.addEventListener('input', page.onInput);
      keys.addEventListener('compositionend', page.onInput);
      // A tap or a click on the picture gives the text field the focus, which brings up an on-screen keyboard.
      screen.addEventListener('click', function() { keys.focus({preventScroll: true}); });
      window.addEventListener('pagehide', function() {
        page.closeRequested = true;
        page.wakeUp();
      });
      new ResizeObserver(function() {
        page.resized = true;
        if (page.ended) _zhq_page_repaint();
        else page.wakeUp();
      }).observe(page.canvas);
      keys.focus({preventScroll: true});
    },

    wakeUp: function() {
      var wake = ZhqPage.wake;
      if (wake === null) return;
      ZhqPage.wake = null;
      wake();
    },

    queue: function(kind, value) {
      ZhqPage.events.push([kind, value]);
      ZhqPage.wakeUp();
    },

    onKeyDown: function(event) {
      var page = ZhqPage;
      // An input method or an on-screen keyboard is at work: what it types arrives as input to the text field.
      if (event.isComposing || event.keyCode === 229) return;
      // The browser's own: developer tools, and the shortcuts on Ctrl+Shift (not AltGr+Shift, which Windows
      // reports with Ctrl and Alt) and on the command key.
      if (event.key === 'F12' || event.metaKey || (event.ctrlKey && event.shiftKey && !event.altKey)) return;
      var kind = page.KEY_DOWN;
      if (event.ctrlKey) kind |= page.CONTROL;
      if (event.altKey) kind |= page.ALT;
      if (event.getModifierState && event.getModifierState('AltGraph')) kind |= page.ALT_GRAPH;
      // A dead key goes on into the text field, which composes the character that follows.
      if (event.key !== 'Dead') event.preventDefault();
      page.queue(kind, event.key);
    },

    // The text field changed: what it gained since the last look is typed text (a line break is Enter), what it
    // lost is as many backspaces. Text still being composed is passed on as it goes and corrected later.
    onInput: function(event) {
      var page = ZhqPage;
      var value = page.keys.value;
      var current = value.startsWith(page.SENTINEL) ? value.slice(page.SENTINEL.length) : '';
      var before = Array.from(page.sent);
      var after = Array.from(current);
      var kept = 0;
      while (kept < before.length && kept < after.length && before[kept] === after[kept]) ++kept;
      var backspaces = before.length - kept + (value.startsWith(page.SENTINEL) ? 0 : 1);
      for (var i = 0; i < backspaces; ++i) page.queue(page.KEY_DOWN, 'Backspace');
      for (var k = kept; k < after.length; ++k) {
        if (after[k] === '\n' || after[k] === '\r') page.queue(page.KEY_DOWN, 'Enter');
        else page.queue(page.TEXT, after[k]);
      }
      page.sent = current;
      if (!event.isComposing) {
        page.keys.value = page.SENTINEL;
        page.sent = '';
      }
    },
  },
  $ZhqPage__postset: 'ZhqPage.init();',

  zhq_page_sleep__deps: ['$Asyncify'],
  zhq_page_sleep: function(deadline, wake_on_input) {
    return Asyncify.handleSleep(function(wakeUp) {
      var page = ZhqPage;
      var timer = null;
      var finished = false;
      function finish() {
        if (finished) return;
        finished = true;
        if (timer !== null) clearTimeout(timer);
        page.wake = null;
        wakeUp();
      }
      function check() {
        timer = null;
        var left = deadline - performance.now();
        // A timer for less than a millisecond would come late: the rest is waited here.
        if (left < 1) {
          while (performance.now() < deadline) {}
          finish();
        } else {
          timer = setTimeout(check, left);
        }
      }
      if (!wake_on_input) {
        timer = setTimeout(check, Math.max(0, deadline - performance.now()));
      } else if (page.events.length > 0 || page.closeRequested || page.resized) {
        timer = setTimeout(finish, 0);  // input came while the program ran: only a turn for the browser
      } else {
        page.wake = finish;
        timer = setTimeout(check, Math.max(0, deadline - performance.now()));
      }
    });
  },

  zhq_page_take_event: function(text, text_size) {
    var event = ZhqPage.events.shift();
    if (!event) return 0;
    stringToUTF8(event[1], text, text_size);
    return event[0];
  },

  zhq_page_close_requested: function() {
    var requested = ZhqPage.closeRequested;
    ZhqPage.closeRequested = false;
    return requested ? 1 : 0;
  },

  zhq_page_resized: function() {
    var resized = ZhqPage.resized;
    ZhqPage.resized = false;
    return resized ? 1 : 0;
  },

  zhq_page_output_size: function(width, height) {
    var box = ZhqPage.canvas.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    HEAP32[width >> 2] = Math.round(box.width * ratio);
    HEAP32[height >> 2] = Math.round(box.height * ratio);
  },

  // The picture enlarged by whole factors with sharp pixels, then scaled down (bilinear, as the window's
  // renderer does) onto its 4:3 place in the canvas, the rest of which is black. The canvas's high-quality
  // smoothing would cost a browser without a GPU a fifth of the frames.
  zhq_page_show: function(rgba, width, height, output_width, output_height, target_x, target_y, target_width,
                          target_height, prescale_x, prescale_y) {
    var page = ZhqPage;
    var canvas = page.canvas;
    if (canvas.width !== output_width || canvas.height !== output_height) {
      canvas.width = output_width;
      canvas.height = output_height;
    }
    if (output_width === 0 || output_height === 0) return;
    var source = page.source;
    if (source.width !== width || source.height !== height) {
      source.width = width;
      source.height = height;
    }
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    source.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);

    var enlarged = page.enlarged;
    if (enlarged.width !== width * prescale_x || enlarged.height !== height * prescale_y) {
      enlarged.width = width * prescale_x;
      enlarged.height = height * prescale_y;
    }
    var enlarging = enlarged.getContext('2d');
    enlarging.imageSmoothingEnabled = false;
    enlarging.drawImage(source, 0, 0, enlarged.width, enlarged.height);

    var context = canvas.getContext('2d', {alpha: false});
    context.fillStyle = '#000';
    context.fillRect(0, 0, output_width, output_height);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';
    context.drawImage(enlarged, target_x, target_y, target_width, target_height);
  },

  zhq_page_write_output: function(utf8, length) {
    var text = UTF8ToString(utf8, length).replace(/\r\n/g, '\n').replace(/\r/g, '\n');
    var output = document.getElementById('output');
    output.textContent += text;
    output.scrollTop = output.scrollHeight;
  },

  // The file as it is, byte for byte, under its own name; a link to it stays on the page in case the browser
  // held the download back.
  zhq_page_offer_file: function(name, bytes, size) {
    var file_name = UTF8ToString(name);
    var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: 'application/octet-stream'});
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = file_name;
    link.textContent = file_name;
    var status = document.getElementById('status');
    status.textContent = 'Your application is the file ';
    status.appendChild(link);
    status.appendChild(document.createTextNode(
        ', which your browser puts with your downloads. Click its name to save it again.'));
    link.click();
  },

  zhq_page_toggle_fullscreen: function() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.getElementById('screen').requestFullscreen) {
      document.getElementById('screen').requestFullscreen().catch(function() {});
    }
  },

  zhq_page_program_ended: function(code) {
    ZhqPage.ended = true;
    var note = document.createElement('p');
    note.textContent = 'The program has ended' + (code === 0 ? '' : ' (exit code ' + code + ')') +
        '. Reload the page to run it again.';
    document.getElementById('status').appendChild(note);
  },
};

autoAddDeps(ZhqPageLibrary, '$ZhqPage');
mergeInto(LibraryManager.library, ZhqPageLibrary);
