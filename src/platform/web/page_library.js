// The page's side of the web back-end (an emscripten --js-library): the canvas, the keys, the hint line and the
// screen reader's view of the form, the transcript of the output, downloads, and the sleeps that hand the
// browser its turn. The page (index.html) holds the elements: #screen with the canvas #picture, the text box
// #keys with its label #question, the guide with the hint line #hint and the touch screen's buttons #keyboard
// and #cancel, the live region #announcements and the transcript #output.

var ZhqPageLibrary = {
  $ZhqPage: {
    events: [],            // [kind, value] pairs, oldest first: kind carries the modifier bits
    closeRequested: false,
    ended: false,
    code: 0,
    wake: null,            // ends the current sleep early, when it waits for input
    stage: 'starting',     // starting (the banner), intro, form, written (the file offered), ended
    field: '',             // what the field being edited holds, as the program last said
    composing: false,      // an input method or a dead key is composing text in #keys
    composition: null,     // the composition's record (onCompositionStart)
    waiting: false,        // the program waits for a key, having acted on every key it took
    held: [],              // keys and composition steps that wait for the program to have acted on the keys before
    releasing: false,      // release() is at work: a key it sends does not start another
    // The question asked now: its lines, the capitals it takes as the program said ('' for any), and how
    // many answers in a row it refused.
    question: {lines: [], letters: '', refusals: 0},
    questionOpen: false,   // a line the program asks next belongs to the same question
    unsaved: false,        // a key was typed in the form and the file is not in the downloads yet
    file: null,            // the link to the application file, once written
    saved: false,          // the file went to the downloads
    toAnnounce: [],        // what came in this turn of the program's, said as it hands the browser its turn
    listeners: [],         // [target, type, handler, options] of the run, removed as it ends
    menuBoxBack: null,     // puts the text box back from under the pointer, once the context menu is done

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
      // The canvas keeps this context when it is resized.
      page.picture = page.canvas.getContext('2d', {alpha: false, desynchronized: true});
      page.keys = keys;
      page.hint = document.getElementById('hint');
      page.label = document.getElementById('question');
      page.region = document.getElementById('announcements');
      page.reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
      page.coarsePointer = window.matchMedia('(pointer: coarse)');
      var listen = page.listen;
      var focusKeys = function() { keys.focus({preventScroll: true}); };

      listen(window, 'keydown', page.onKeyDown, true);
      listen(window, 'paste', page.onPaste, true);
      listen(keys, 'beforeinput', page.onBeforeInput);
      listen(keys, 'compositionstart', page.onCompositionStart);
      listen(keys, 'input', page.onInput);
      listen(keys, 'compositionend', page.onCompositionEnd);
      // A tap or a click on the screen gives the text box the focus, which brings up an on-screen keyboard; so
      // does the button that touch screens show.
      listen(screen, 'click', focusKeys);
      listen(screen, 'contextmenu', page.onContextMenu);
      listen(document.getElementById('keyboard'), 'click', focusKeys);
      listen(document.getElementById('cancel'), 'click', function() { page.queue(page.KEY_DOWN, 'Escape'); });
      listen(window, 'beforeunload', function(event) {
        if (!page.unsaved) return;
        event.preventDefault();
        event.returnValue = '';
      });
      listen(window, 'pagehide', function() {
        page.closeRequested = true;
        page.wakeUp();
      });
      var rehint = function() {
        page.setStage(page.stage);
        page.speak();
      };
      listen(page.reducedMotion, 'change', rehint);
      listen(page.coarsePointer, 'change', rehint);
      page.setStage('starting');
      focusKeys();
      // A screen reader takes up a page once it has loaded, where the focus is then: the focus comes to the
      // text box again after that, so that it finds the text box focused and types into it (its focus mode),
      // rather than browsing the page from its top, where the keys would be its own.
      var focusAgain = function() {
        if (document.activeElement !== keys && document.activeElement !== document.body) return;
        keys.blur();
        focusKeys();
      };
      if (document.readyState === 'complete') focusAgain();
      else window.addEventListener('load', focusAgain, {once: true});
    },

    // An event listener of the run's, which ends with it.
    listen: function(target, type, handler, options) {
      target.addEventListener(type, handler, options);
      ZhqPage.listeners.push([target, type, handler, options]);
    },

    stopListening: function() {
      var page = ZhqPage;
      if (page.menuBoxBack) page.menuBoxBack();
      page.listeners.forEach(function(listener) {
        listener[0].removeEventListener(listener[1], listener[2], listener[3]);
      });
      page.listeners = [];
    },

    wakeUp: function() {
      var wake = ZhqPage.wake;
      if (wake === null) return;
      ZhqPage.wake = null;
      wake();
    },

    // A key of the user's own. During a composition it ends the composition's hold on the field: what the
    // composition typed stays, and only what it adds from then on is typed, into whatever field there is then.
    queue: function(kind, value) {
      var page = ZhqPage;
      if (page.ended) return;
      var c = page.composition;
      page.inTurn(function() {
        if (c) {
          c.done += c.typed;
          c.typed = '';
          c.base = null;
        }
        page.send(kind, value);
      });
    },

    // A step now, or after what is held.
    inTurn: function(step) {
      var page = ZhqPage;
      if (page.held.length === 0) {
        step();
      } else {
        page.held.push(step);
        page.release();
      }
    },

    send: function(kind, value) {
      var page = ZhqPage;
      if (page.ended) return;
      if (page.stage === 'form') page.unsaved = true;
      // The key that finishes: the file goes to the downloads now, with the key as the user's leave to do it;
      // the program has its key whatever a browser's download panel then takes.
      if (page.stage === 'written') page.save();
      page.events.push([kind, value]);
      page.wakeUp();
    },

    save: function() {
      var page = ZhqPage;
      if (page.saved) return;
      page.saved = true;
      page.unsaved = false;
      page.file.click();
    },

    // Text as the window's keyboard types it: each character a key, a line break Enter.
    type: function(text) {
      var page = ZhqPage;
      Array.from(text).forEach(function(character) {
        if (character === '\n' || character === '\r') page.queue(page.KEY_DOWN, 'Enter');
        else page.queue(page.TEXT, character);
      });
    },

    // Whether what the page last heard of the field is what it holds: the program waits for a key and has
    // acted on (and reported) every key it was sent.
    caughtUp: function() {
      return ZhqPage.waiting && ZhqPage.events.length === 0;
    },

    // What is held goes on, in order, while the program keeps up: a key is acted on before the page goes on
    // once the program waits for the next, so a composition's step always sees the field as it is.
    release: function() {
      var page = ZhqPage;
      if (page.releasing) return;
      page.releasing = true;
      while (page.held.length > 0 && page.caughtUp() && !page.ended) {
        page.held.shift()();
      }
      page.releasing = false;
    },

    // The hint line under the picture: what to do now, also said to a screen reader.
    setStage: function(stage) {
      var page = ZhqPage;
      page.stage = stage;
      document.documentElement.dataset.stage = stage;
      var hint = page.hint;
      hint.textContent = '';
      var touch = page.coarsePointer.matches;
      var say = function(text) { hint.appendChild(document.createTextNode(text)); };
      if (stage === 'starting') {
        say('The program is starting\u2026');
      } else if (stage === 'intro') {
        var key = touch ? 'Tap \u201cShow the keyboard\u201d, then press any key' : 'Press any key';
        say(page.reducedMotion.matches ? key + ' to skip the moving intro and go to the form.'
                                       : key + ' to begin.');
      } else if (stage === 'form') {
        say(touch ? 'Type your answer, Enter to go on; the Cancel button cancels.'
                  : 'Type your answer, Enter to go on, Esc cancels.');
      } else if (stage === 'written') {
        say('Your application ');
        hint.appendChild(page.file);
        say(' is written. Press any key to finish: the file then goes to your downloads, for you to send to ' +
            'an operator of #zhq.');
      } else if (page.file) {
        say('The program has ended. Your application ');
        hint.appendChild(page.file);
        say(' is in your downloads; send it to an operator of #zhq. Reload the page to run the program again.');
      } else {
        say('The program has ended' + (page.code === 0 ? '' : ' (exit code ' + page.code + ')') +
            '. Reload the page to start again.');
      }
      if (stage !== 'starting') page.announce(hint.textContent);
    },

    // Says this politely to a screen reader, once the program hands the browser its turn (speak), together
    // with whatever else came in the same turn (the lines of one question, the file's name with the closing
    // line). A function is said as it returns then, once the program has said all it had to say. Screen
    // readers drop words said twice in a row, so no two successive texts are the same (a refusal counts).
    announce: function(text) {
      ZhqPage.toAnnounce.push(text);
    },

    speak: function() {
      var page = ZhqPage;
      if (page.toAnnounce.length === 0) return;
      var words = page.toAnnounce.map(function(text) { return typeof text === 'function' ? text() : text; });
      page.toAnnounce = [];
      page.region.textContent = words.join('\n');
    },

    // The capitals a question takes, in words: a run of many as a range, a few one by one.
    lettersInWords: function(capitals) {
      var letters = Array.from(capitals.toLowerCase());
      if (letters.length === 0) return '';
      var run = letters.every(function(letter, i) {
        return i === 0 || letter.charCodeAt(0) === letters[i - 1].charCodeAt(0) + 1;
      });
      if (run && letters.length > 6) return 'one letter, ' + letters[0] + ' to ' + letters[letters.length - 1];
      if (letters.length === 1) return letters[0];
      return letters.slice(0, -1).join(', ') + ' or ' + letters[letters.length - 1];
    },

    // The question asked now, as a listener hears it: the letters it takes after its first line, and after a
    // refusal, that the answer was not taken, how many times in a row, and what to type.
    questionInWords: function(question) {
      var letters = ZhqPage.lettersInWords(question.letters);
      var lines = question.lines.slice();
      if (letters) lines[0] += ' (' + letters + ')';
      var words = lines.join('\n');
      if (question.refusals === 0) return words;
      return 'Not taken' + (question.refusals > 1 ? ', ' + question.refusals + ' times in a row' : '') +
             ': type ' + (letters || 'another answer') + '. ' + words;
    },

    // The text box's name: the whole question, with the letters it takes.
    nameTheQuestion: function() {
      var question = ZhqPage.question;
      var letters = ZhqPage.lettersInWords(question.letters);
      ZhqPage.label.textContent = question.lines.join(' ') + (letters ? ' (' + letters + ')' : '');
    },

    // The text box holds what the field holds, with the caret at its end.
    showField: function() {
      var keys = ZhqPage.keys;
      if (keys.value !== ZhqPage.field) keys.value = ZhqPage.field;
      keys.setSelectionRange(keys.value.length, keys.value.length);
    },

    // Whether a key-down is the browser's: its navigation and focus keys, which the program has no use for.
    // The form takes printable characters, Enter, Backspace and Esc; every other key only ends the intro or
    // the closing line, which any key does.
    browserKey: function(event) {
      var key = event.key;
      var altGraph = event.getModifierState && event.getModifierState('AltGraph');
      // The program takes keys only from its text box: with the focus elsewhere on the page (the transcript,
      // the file's link, or nowhere, where a screen reader's own keys go), the key is for that.
      if (event.target !== ZhqPage.keys) return true;
      if (key === 'Tab' || /^F[0-9]+$/.test(key) || key === 'ContextMenu' || event.metaKey) return true;
      // Shortcuts on Ctrl (a paste among them, which the paste event brings) and on Alt, but not AltGr, which
      // Windows reports as Ctrl with Alt; Alt+Enter is the page's full screen.
      if (event.ctrlKey && !event.altKey) return true;
      if (event.altKey && !event.ctrlKey && !altGraph && key !== 'Enter') return true;
      return event.shiftKey && key === 'Insert';
    },

    onKeyDown: function(event) {
      var page = ZhqPage;
      // After the run the keys are the browser's again: Tab leaves the page, F5 reloads it.
      if (page.ended) return;
      // An input method or an on-screen keyboard is at work: what it composes arrives as it changes.
      if (event.isComposing || event.keyCode === 229) return;
      if (page.browserKey(event)) return;
      // A dead key or a compose key goes on into the text box, which composes the character that follows.
      if (event.key === 'Dead' || event.key === 'Compose') return;
      event.preventDefault();
      var kind = page.KEY_DOWN;
      if (event.ctrlKey) kind |= page.CONTROL;
      if (event.altKey) kind |= page.ALT;
      if (event.getModifierState && event.getModifierState('AltGraph')) kind |= page.ALT_GRAPH;
      page.queue(kind, event.key);
    },

    // What on-screen keyboards and the browser do to the text box, as keys; the text box itself keeps what the
    // field holds. Compositions are left to run, and typed as they change (onInput).
    onBeforeInput: function(event) {
      var page = ZhqPage;
      var type = event.inputType;
      if (event.isComposing || type === 'insertCompositionText') return;
      event.preventDefault();
      if (page.ended) return;
      if (type === 'insertText' && event.data) page.type(event.data);
      else if (type === 'insertLineBreak' || type === 'insertParagraph') page.queue(page.KEY_DOWN, 'Enter');
      else if (type.startsWith('delete') && type.endsWith('Backward')) page.queue(page.KEY_DOWN, 'Backspace');
      else if (type === 'insertFromDrop' && event.dataTransfer) page.type(page.firstLine(event.dataTransfer));
    },

    // A composition types each letter as it comes, as keyboards that compose whole words (Android's) show them,
    // so that the field ends as the final text typed key by key onto what it held before would leave it. Only
    // what the fields hold (printable ASCII) is typed, so a dead key's accent alone is never typed. A
    // composition may begin over the end of the text already typed (a word taken up again).
    //
    // The record: base, what the field held without the composition (null until the page hears it); typed,
    // the composed text typed onto base; done, composed text that a key of the user's own left in the field.
    // A changed composition takes back with Backspaces only while the field holds base and typed as they are;
    // once a full field replaced or refused a letter, it goes back to base and types the composition again.
    onCompositionStart: function(event) {
      var page = ZhqPage;
      var word = page.fieldText(event.data || '');
      var c = {base: null, typed: word, done: ''};
      page.composing = true;
      page.composition = c;
      page.inTurn(function() {
        if (!page.caughtUp()) return;
        var field = page.field;
        c.base = field.slice(0, Math.max(0, field.length - word.length));
        c.typed = field.slice(c.base.length);
      });
    },

    onInput: function(event) {
      var page = ZhqPage;
      if (event.inputType === 'insertCompositionText' && page.composition) {
        page.compose(page.composition, event.data || '');
      } else if (!page.composing) {
        // The browser changed the text box itself, as one does when it commits a composition after its end:
        // the text box holds the field again.
        page.showField();
      }
    },

    onCompositionEnd: function(event) {
      var page = ZhqPage;
      if (page.composition) page.compose(page.composition, event.data || '');
      page.composing = false;
      page.composition = null;
      page.showField();
    },

    fieldText: function(text) {
      return text.replace(/[^\x20-\x7e]/g, '');
    },

    compose: function(c, text) {
      var page = ZhqPage;
      page.inTurn(function step() {
        var now = page.fieldText(text);
        var kept = page.samePrefix(now, c.done);
        now = now.slice(kept);
        c.done = c.done.slice(0, kept);
        if (page.samePrefix(c.typed, now) === c.typed.length) {
          var rest = now.slice(c.typed.length);
          c.typed = now;
          Array.from(rest).forEach(function(character) { page.send(page.TEXT, character); });
        } else if (page.caughtUp()) {
          page.retype(c, now);
        } else {
          // Taking back needs the field as it is: the step waits for the program to act on the keys before it.
          page.held.unshift(step);
        }
      });
    },

    samePrefix: function(a, b) {
      var same = 0;
      while (same < a.length && same < b.length && a[same] === b[same]) ++same;
      return same;
    },

    retype: function(c, now) {
      var page = ZhqPage;
      var field = page.field;
      var steps = [];
      if (c.base === null) c.base = field.endsWith(c.typed) ? field.slice(0, field.length - c.typed.length) : field;
      var key = function(kind, value) { steps.push(function() { page.send(kind, value); }); };
      var back = function(count) { for (var i = 0; i < count; ++i) key(page.KEY_DOWN, 'Backspace'); };
      var same = page.samePrefix(c.typed, now);
      if (field === c.base + c.typed) {
        back(c.typed.length - same);
        c.typed = c.typed.slice(0, same);
      } else {
        var kept = page.samePrefix(field, c.base);
        back(field.length - kept);
        Array.from(c.base.slice(kept)).forEach(function(character) { key(page.TEXT, character); });
        c.typed = '';
      }
      Array.from(now.slice(c.typed.length)).forEach(function(character) { key(page.TEXT, character); });
      c.typed = now;
      page.held.unshift.apply(page.held, steps);
      page.release();
    },

    // A paste types the clipboard's text up to its first line break, as a one-line text box takes it.
    onPaste: function(event) {
      var page = ZhqPage;
      if (page.ended || !event.clipboardData || event.target !== page.keys) return;
      event.preventDefault();
      page.type(page.firstLine(event.clipboardData));
    },

    firstLine: function(data) {
      return data.getData('text/plain').split(/\r\n|\r|\n/)[0];
    },

    // The context menu over the screen is the text box's, so that it offers Paste: the box moves under the
    // pointer for it, and back once the menu is done with, when the pointer or a key moves on.
    onContextMenu: function(event) {
      var page = ZhqPage;
      var keys = page.keys;
      var box = document.getElementById('screen').getBoundingClientRect();
      keys.style.left = (event.clientX - box.left - 8) + 'px';
      keys.style.top = (event.clientY - box.top - 8) + 'px';
      keys.classList.add('under-pointer');
      keys.focus({preventScroll: true});
      if (page.menuBoxBack) return;
      var moves = ['pointermove', 'pointerdown', 'keydown', 'paste'];
      var back = function() {
        page.menuBoxBack = null;
        moves.forEach(function(type) { window.removeEventListener(type, back, true); });
        keys.classList.remove('under-pointer');
        keys.style.left = '';
        keys.style.top = '';
      };
      page.menuBoxBack = back;
      moves.forEach(function(type) { window.addEventListener(type, back, true); });
    },
  },
  $ZhqPage__postset: 'ZhqPage.init();',

  zhq_page_sleep__deps: ['$Asyncify'],
  zhq_page_sleep: function(deadline, wake_on_input) {
    return Asyncify.handleSleep(function(wakeUp) {
      var page = ZhqPage;
      page.speak();
      var timer = null;
      var finished = false;
      function finish() {
        if (finished) return;
        finished = true;
        if (timer !== null) clearTimeout(timer);
        page.wake = null;
        page.waiting = false;
        wakeUp();
      }
      // A timer takes whole milliseconds and drops the fraction: rounded up, it never comes before the
      // deadline, so the browser's thread is never held in a wait of its own.
      function arm() {
        timer = setTimeout(check, Math.max(0, Math.ceil(deadline - performance.now())));
      }
      function check() {
        timer = null;
        if (performance.now() >= deadline) finish();
        else arm();
      }
      // Waiting for input, the program has acted on every key it took: what the page held back may go on.
      if (wake_on_input) {
        page.waiting = true;
        page.release();
      }
      if (!wake_on_input) {
        arm();
      } else if (page.events.length > 0 || page.closeRequested) {
        timer = setTimeout(finish, 0);  // input came while the program ran: only a turn for the browser
      } else {
        page.wake = finish;
        arm();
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

  zhq_page_toggle_fullscreen: function() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.getElementById('screen').requestFullscreen) {
      document.getElementById('screen').requestFullscreen().catch(function() {});
    }
  },

  // The picture at its own size, one conversion to pixels a shown frame; the compositor scales the canvas to its
  // 4:3 box with sharp pixels (image-rendering: pixelated), so that drawing costs the page little.
  zhq_page_show: function(rgba, width, height) {
    var page = ZhqPage;
    var canvas = page.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    page.picture.putImageData(new ImageData(pixels, width, height), 0, 0);
  },

  zhq_page_write_output: function(utf8, length) {
    var text = UTF8ToString(utf8, length).replace(/\r\n/g, '\n').replace(/\r/g, '\n');
    var output = document.getElementById('output');
    output.textContent += text;
    output.scrollTop = output.scrollHeight;
  },

  zhq_page_intro_waits: function() {
    if (ZhqPage.stage === 'starting') ZhqPage.setStage('intro');
  },

  // A line the form asks or tells; the lines that come before the next field are one question. A question
  // asked again at once had its answer refused.
  zhq_page_question: function(utf8) {
    var page = ZhqPage;
    var line = UTF8ToString(utf8);
    if (page.stage === 'starting' || page.stage === 'intro') page.setStage('form');
    if (!page.questionOpen) {
      var last = page.question;
      var question = {lines: [], letters: '', refusals: last.lines[0] === line ? last.refusals + 1 : 0};
      page.question = question;
      page.announce(function() { return page.questionInWords(question); });
    }
    page.questionOpen = true;
    page.question.lines.push(line);
    page.nameTheQuestion();
  },

  // The letters the question just asked takes, which the screen leaves to the reader's eye: the program's own
  // check, so that the page promises no other.
  zhq_page_answer_letters: function(letters) {
    var page = ZhqPage;
    page.question.letters = UTF8ToString(letters);
    page.nameTheQuestion();
  },

  zhq_page_field: function(utf8) {
    var page = ZhqPage;
    page.questionOpen = false;
    page.field = UTF8ToString(utf8);
    if (page.stage === 'starting' || page.stage === 'intro') page.setStage('form');
    if (!page.composing) page.showField();
  },

  // The file as it is, byte for byte, under its own name; a link to it stays on the page in case the browser
  // held the download back.
  zhq_page_offer_file: function(name, bytes, size) {
    var page = ZhqPage;
    var file_name = UTF8ToString(name);
    var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: 'application/octet-stream'});
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = file_name;
    link.textContent = file_name;
    link.title = 'Save it';
    link.addEventListener('click', function() {
      page.saved = true;
      page.unsaved = false;
    });
    page.file = link;
    page.unsaved = true;
    page.setStage('written');
  },

  zhq_page_program_ended: function(code) {
    var page = ZhqPage;
    page.ended = true;
    page.unsaved = false;
    page.code = code;
    page.keys.readOnly = true;
    if (page.file) page.save();
    page.stopListening();
    // A composition cut short by the end leaves the text box as the field was.
    page.composing = false;
    page.composition = null;
    page.showField();
    page.setStage('ended');
    page.speak();
  },
};

autoAddDeps(ZhqPageLibrary, '$ZhqPage');
mergeInto(LibraryManager.library, ZhqPageLibrary);
