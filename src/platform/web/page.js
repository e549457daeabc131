// Starts the program on the page: loads zhqapp.js and its zhqapp.wasm, or says in the screen's place why it
// cannot (no WebAssembly, a page opened from a file, a failed load, a crash). The program's own side of the page
// is in zhqapp.js.
(function () {
  'use strict';
  var root = document.documentElement;
  root.classList.remove('no-script');

  function cannotRun(text) {
    var note = document.getElementById('load-failure');
    note.textContent = text;
    note.hidden = false;
    root.classList.add('cannot-run');
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    cannotRun('This browser cannot run the application form: the form is a WebAssembly program, and this ' +
              'browser does not support WebAssembly. Please open this page in an up-to-date browser.');
    return;
  }
  // A browser loads no program from a page opened as a file: it must come from a web server.
  if (location.protocol === 'file:') {
    cannotRun('The application form cannot run from a file opened in the browser: open it through a web ' +
              'server, such as the one "make serve-web" starts, and go to the address it prints.');
    return;
  }
  var couldNotLoad = 'The program could not be loaded, so the form cannot start. Check the connection and ' +
                     'reload the page to try again.';
  window.Module = {
    // The program fetched here rather than by zhqapp.js, so that a failed load is said as one.
    instantiateWasm: function (imports, receiveInstance) {
      fetch('zhqapp.wasm', {credentials: 'same-origin'})
        .then(function (response) {
          if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
          return response.arrayBuffer();
        })
        .then(function (bytes) { return WebAssembly.instantiate(bytes, imports); })
        .then(function (result) { receiveInstance(result.instance, result.module); },
              function () { cannotRun(couldNotLoad); });
      return {};
    },
    onAbort: function () {
      cannotRun('The program stopped on an error and cannot go on. Reload the page to start again.');
    },
  };
  var script = document.createElement('script');
  script.src = 'zhqapp.js';
  script.onerror = function () { cannotRun(couldNotLoad); };
  document.body.appendChild(script);
})();
