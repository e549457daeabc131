// What zhqapp-node needs of Node that emscripten does not map: fsync, the close signals, pipes and FIFOs read
// and written without seeking, a turn of Node's event loop now and then, and a key file read without holding
// that loop up. Linked into the Node build only.

mergeInto(LibraryManager.library, {
  $ZHQ_NODE: {
    pending: [],        // signal numbers that asked to close, not yet taken by the program
    seen: {},           // signal names that came once: a second one ends the process
    wake: null,         // ends a wait for input when a signal comes
  },

  // emscripten's fsync does nothing, and under asyncify it looks for a mount that NODERAWFS streams lack.
  fd_sync__deps: ['$FS', '$ERRNO_CODES'],
  fd_sync: function(fd) {
    var stream = FS.getStream(fd);
    if (!stream) return {{{ cDefine('EBADF') }}};
    try {
      require('fs').fsyncSync(stream.nfd);
      return 0;
    } catch (e) {
      return ERRNO_CODES[e.code] || {{{ cDefine('EIO') }}};
    }
  },
  __syscall_fdatasync__deps: ['fd_sync'],
  __syscall_fdatasync: function(fd) {
    var error = _fd_sync(fd);
    return error ? -error : 0;
  },

  // emscripten answers from the mode bits alone, which say yes to root on a read-only mount: the system answers.
  __syscall_faccessat__deps: ['$ERRNO_CODES'],
  __syscall_faccessat: function(dirfd, path, amode, flags) {
    if (dirfd !== {{{ cDefine('AT_FDCWD') }}}) return -{{{ cDefine('ENOSYS') }}};
    try {
      require('fs').accessSync(UTF8ToString(path), amode);
      return 0;
    } catch (e) {
      return -(ERRNO_CODES[e.code] || {{{ cDefine('EACCES') }}});
    }
  },

  zhq_node_catch_close_signals__deps: ['$ZHQ_NODE', '$FS'],
  zhq_node_catch_close_signals: function() {
    var fs = require('fs');
    // A pipe, a FIFO or a device has no position: NODERAWFS would pass one and Node would refuse it.
    var open = FS.open;
    FS.open = function() {
      var stream = open.apply(this, arguments);
      try {
        if (stream.nfd !== undefined && !fs.fstatSync(stream.nfd).isFile()) stream.seekable = false;
      } catch (e) {
      }
      return stream;
    };
    var numbers = {SIGHUP: 1, SIGINT: 2, SIGTERM: 15};
    // Those the caller had ignored, as zhqapp-node's first line found them before Node reset them.
    var ignored = BigInt('0x' + (process.env.ZHQ_IGNORED_SIGNALS || '0'));
    delete process.env.ZHQ_IGNORED_SIGNALS;
    Object.keys(numbers).forEach(function(name) {
      if ((ignored >> BigInt(numbers[name] - 1)) & BigInt(1)) {
        process.on(name, function() {});
        return;
      }
      process.on(name, function() {
        if (ZHQ_NODE.seen[name]) {
          // The second of a kind: the process ends as that signal ends it, leaving no named temporary behind.
          var temporary = Module['zhqNamedTemporary'];
          if (temporary) {
            try { fs.unlinkSync(temporary); } catch (e) {}
          }
          process.removeAllListeners(name);
          process.kill(process.pid, name);
          return;
        }
        ZHQ_NODE.seen[name] = true;
        ZHQ_NODE.pending.push(numbers[name]);
        if (ZHQ_NODE.wake) ZHQ_NODE.wake();
      });
    });
  },

  // The next signal that asked to close, or 0.
  zhq_node_take_signal__deps: ['$ZHQ_NODE'],
  zhq_node_take_signal: function() {
    return ZHQ_NODE.pending.length ? ZHQ_NODE.pending.shift() : 0;
  },

  // Lets Node's event loop run once (its signal handlers among it) and comes back.
  zhq_node_yield__deps: ['$Asyncify'],
  zhq_node_yield: function() {
    return Asyncify.handleSleep(function(wakeUp) { setImmediate(wakeUp); });
  },

  // Reads a whole file, pipe, FIFO or device asynchronously, so that Node's loop (and its signals) keep
  // running while it waits. 0: read, *bytes (malloc'd) and *size set; 1: a close was asked meanwhile; 2: longer
  // than limit (*file_size: its size, or -1 when it only kept coming); 3: a directory; otherwise -errno.
  zhq_node_read_file__deps: ['$ZHQ_NODE', '$Asyncify', '$ERRNO_CODES', 'malloc'],
  zhq_node_read_file: function(pathPointer, limit, bytesOut, sizeOut, fileSizeOut) {
    return Asyncify.handleSleep(function(wakeUp) {
      var fs = require('fs');
      var chunks = [], total = 0, done = false, descriptor = -1;
      function finish(status) {
        if (done) return;
        done = true;
        ZHQ_NODE.wake = null;
        if (descriptor >= 0) fs.close(descriptor, function() {});
        if (status === 0) {
          var bytes = Buffer.concat(chunks);
          var pointer = _malloc(bytes.length + 1);
          HEAPU8.set(bytes, pointer);
          HEAPU32[bytesOut >> 2] = pointer;
          HEAPU32[sizeOut >> 2] = bytes.length;
        }
        wakeUp(status);
      }
      function failed(e) { finish(-(ERRNO_CODES[e.code] || {{{ cDefine('EIO') }}})); }
      var path = UTF8ToString(pathPointer);
      var opening = true;
      if (ZHQ_NODE.pending.length) return finish(1);
      ZHQ_NODE.wake = function() {
        // A FIFO's open waits for a writer in a thread of Node's, which the process could not end without: a
        // writer of our own, opened and closed at once, lets it go.
        if (opening) {
          try { fs.closeSync(fs.openSync(path, fs.constants.O_WRONLY | fs.constants.O_NONBLOCK)); } catch (e) {}
        }
        finish(1);
      };
      fs.open(path, 'r', function(e, opened) {
        opening = false;
        if (done) {
          if (!e) fs.close(opened, function() {});
          return;
        }
        if (e) return failed(e);
        descriptor = opened;
        fs.fstat(descriptor, function(e, status) {
          if (done) return;
          if (e) return failed(e);
          if (status.isDirectory()) return finish(3);
          if (status.isFile() && status.size > limit) {
            HEAPF64[fileSizeOut >> 3] = status.size;
            return finish(2);
          }
          if (!status.isFile()) {
            // A pipe, a FIFO or a device, read without waiting in Node's threads (a wait there would hold the
            // process's end up): opened again not blocking, now that it has a writer.
            try {
              var waiting = fs.openSync(path, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
              fs.close(descriptor, function() {});
              descriptor = waiting;
            } catch (e) {
            }
          }
          var chunk = Buffer.alloc(65536);
          (function next() {
            fs.read(descriptor, chunk, 0, chunk.length, null, function(e, got) {
              if (done) return;
              if (e && e.code === 'EAGAIN') return setTimeout(next, 5);
              if (e) return failed(e);
              if (got === 0) return finish(0);
              chunks.push(Buffer.from(chunk.subarray(0, got)));
              total += got;
              if (total > limit) {
                HEAPF64[fileSizeOut >> 3] = -1;
                return finish(2);
              }
              next();
            });
          })();
        });
      });
    });
  },
});
