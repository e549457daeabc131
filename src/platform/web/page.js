// Starts the program on the page: says so when the browser lacks WebAssembly, loads zhqapp.js, and reports a
// load failure or a crash in the hint line. The program's own side of the page is in zhqapp.js.
(function () {
  'use strict';
  var root = document.documentElement;
  root.classList.remove('no-script');
  var hint = document.getElementById('hint');
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    root.classList.add('no-webassembly');
    hint.textContent = 'This browser cannot run the application form: the form is a WebAssembly program, ' +
      'and this browser does not support WebAssembly. Please open this page in an up-to-date browser.';
    return;
  }
  window.Module = {
    onAbort: function () {
      hint.textContent = 'The program stopped on an error and cannot go on. Reload the page to start again.';
    },
  };
  var script = document.createElement('script');
  script.src = 'zhqapp.js';
  script.onerror = function () {
    hint.textContent = 'The program could not be loaded. Reload the page to try again.';
  };
  document.body.appendChild(script);
})();
