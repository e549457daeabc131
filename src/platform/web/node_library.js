// What zhqapp-node needs of Node that emscripten does not map: fsync, the close signals, pipes and FIFOs read
// and written without seeking, a turn of Node's event loop now and then, a key file read without holding
// that loop up, and every error of the system passed on as the native build meets it. Linked into the Node
// build only.

mergeInto(LibraryManager.library, {
  // The system's errors as the native build meets them. Node names only some of the system's error numbers
  // (EDQUOT and ESTALE it calls UNKNOWN), and emscripten's own file layer turns a name it does not know into
  // no error at all, so a failed rename or close would pass for done: each error is taken by its number here,
  // and given the words the system's C library gives it.
  $ZHQ_ERRORS__deps: ['$ERRNO_CODES', '$FS', '$NODERAWFS'],
  // After emscripten's own wrapping of its file layer, which the run's set-up does last.
  $ZHQ_ERRORS__postset: 'addOnPreRun(function() { ZHQ_ERRORS.install(); });',
  $ZHQ_ERRORS: {
    // Linux's numbers, with their names and the words of its C library.
    system: {
    1: ['EPERM', 'Operation not permitted'],
    2: ['ENOENT', 'No such file or directory'],
    3: ['ESRCH', 'No such process'],
    4: ['EINTR', 'Interrupted system call'],
    5: ['EIO', 'Input/output error'],
    6: ['ENXIO', 'No such device or address'],
    7: ['E2BIG', 'Argument list too long'],
    8: ['ENOEXEC', 'Exec format error'],
    9: ['EBADF', 'Bad file descriptor'],
    10: ['ECHILD', 'No child processes'],
    11: ['EAGAIN', 'Resource temporarily unavailable'],
    12: ['ENOMEM', 'Cannot allocate memory'],
    13: ['EACCES', 'Permission denied'],
    14: ['EFAULT', 'Bad address'],
    15: ['ENOTBLK', 'Block device required'],
    16: ['EBUSY', 'Device or resource busy'],
    17: ['EEXIST', 'File exists'],
    18: ['EXDEV', 'Invalid cross-device link'],
    19: ['ENODEV', 'No such device'],
    20: ['ENOTDIR', 'Not a directory'],
    21: ['EISDIR', 'Is a directory'],
    22: ['EINVAL', 'Invalid argument'],
    23: ['ENFILE', 'Too many open files in system'],
    24: ['EMFILE', 'Too many open files'],
    25: ['ENOTTY', 'Inappropriate ioctl for device'],
    26: ['ETXTBSY', 'Text file busy'],
    27: ['EFBIG', 'File too large'],
    28: ['ENOSPC', 'No space left on device'],
    29: ['ESPIPE', 'Illegal seek'],
    30: ['EROFS', 'Read-only file system'],
    31: ['EMLINK', 'Too many links'],
    32: ['EPIPE', 'Broken pipe'],
    33: ['EDOM', 'Numerical argument out of domain'],
    34: ['ERANGE', 'Numerical result out of range'],
    35: ['EDEADLK', 'Resource deadlock avoided'],
    36: ['ENAMETOOLONG', 'File name too long'],
    37: ['ENOLCK', 'No locks available'],
    38: ['ENOSYS', 'Function not implemented'],
    39: ['ENOTEMPTY', 'Directory not empty'],
    40: ['ELOOP', 'Too many levels of symbolic links'],
    42: ['ENOMSG', 'No message of desired type'],
    43: ['EIDRM', 'Identifier removed'],
    44: ['ECHRNG', 'Channel number out of range'],
    45: ['EL2NSYNC', 'Level 2 not synchronized'],
    46: ['EL3HLT', 'Level 3 halted'],
    47: ['EL3RST', 'Level 3 reset'],
    48: ['ELNRNG', 'Link number out of range'],
    49: ['EUNATCH', 'Protocol driver not attached'],
    50: ['ENOCSI', 'No CSI structure available'],
    51: ['EL2HLT', 'Level 2 halted'],
    52: ['EBADE', 'Invalid exchange'],
    53: ['EBADR', 'Invalid request descriptor'],
    54: ['EXFULL', 'Exchange full'],
    55: ['ENOANO', 'No anode'],
    56: ['EBADRQC', 'Invalid request code'],
    57: ['EBADSLT', 'Invalid slot'],
    59: ['EBFONT', 'Bad font file format'],
    60: ['ENOSTR', 'Device not a stream'],
    61: ['ENODATA', 'No data available'],
    62: ['ETIME', 'Timer expired'],
    63: ['ENOSR', 'Out of streams resources'],
    64: ['ENONET', 'Machine is not on the network'],
    65: ['ENOPKG', 'Package not installed'],
    66: ['EREMOTE', 'Object is remote'],
    67: ['ENOLINK', 'Link has been severed'],
    68: ['EADV', 'Advertise error'],
    69: ['ESRMNT', 'Srmount error'],
    70: ['ECOMM', 'Communication error on send'],
    71: ['EPROTO', 'Protocol error'],
    72: ['EMULTIHOP', 'Multihop attempted'],
    73: ['EDOTDOT', 'RFS specific error'],
    74: ['EBADMSG', 'Bad message'],
    75: ['EOVERFLOW', 'Value too large for defined data type'],
    76: ['ENOTUNIQ', 'Name not unique on network'],
    77: ['EBADFD', 'File descriptor in bad state'],
    78: ['EREMCHG', 'Remote address changed'],
    79: ['ELIBACC', 'Can not access a needed shared library'],
    80: ['ELIBBAD', 'Accessing a corrupted shared library'],
    81: ['ELIBSCN', '.lib section in a.out corrupted'],
    82: ['ELIBMAX', 'Attempting to link in too many shared libraries'],
    83: ['ELIBEXEC', 'Cannot exec a shared library directly'],
    84: ['EILSEQ', 'Invalid or incomplete multibyte or wide character'],
    85: ['ERESTART', 'Interrupted system call should be restarted'],
    86: ['ESTRPIPE', 'Streams pipe error'],
    87: ['EUSERS', 'Too many users'],
    88: ['ENOTSOCK', 'Socket operation on non-socket'],
    89: ['EDESTADDRREQ', 'Destination address required'],
    90: ['EMSGSIZE', 'Message too long'],
    91: ['EPROTOTYPE', 'Protocol wrong type for socket'],
    92: ['ENOPROTOOPT', 'Protocol not available'],
    93: ['EPROTONOSUPPORT', 'Protocol not supported'],
    94: ['ESOCKTNOSUPPORT', 'Socket type not supported'],
    95: ['EOPNOTSUPP', 'Operation not supported'],
    96: ['EPFNOSUPPORT', 'Protocol family not supported'],
    97: ['EAFNOSUPPORT', 'Address family not supported by protocol'],
    98: ['EADDRINUSE', 'Address already in use'],
    99: ['EADDRNOTAVAIL', 'Cannot assign requested address'],
    100: ['ENETDOWN', 'Network is down'],
    101: ['ENETUNREACH', 'Network is unreachable'],
    102: ['ENETRESET', 'Network dropped connection on reset'],
    103: ['ECONNABORTED', 'Software caused connection abort'],
    104: ['ECONNRESET', 'Connection reset by peer'],
    105: ['ENOBUFS', 'No buffer space available'],
    106: ['EISCONN', 'Transport endpoint is already connected'],
    107: ['ENOTCONN', 'Transport endpoint is not connected'],
    108: ['ESHUTDOWN', 'Cannot send after transport endpoint shutdown'],
    109: ['ETOOMANYREFS', 'Too many references: cannot splice'],
    110: ['ETIMEDOUT', 'Connection timed out'],
    111: ['ECONNREFUSED', 'Connection refused'],
    112: ['EHOSTDOWN', 'Host is down'],
    113: ['EHOSTUNREACH', 'No route to host'],
    114: ['EALREADY', 'Operation already in progress'],
    115: ['EINPROGRESS', 'Operation now in progress'],
    116: ['ESTALE', 'Stale file handle'],
    117: ['EUCLEAN', 'Structure needs cleaning'],
    118: ['ENOTNAM', 'Not a XENIX named type file'],
    119: ['ENAVAIL', 'No XENIX semaphores available'],
    120: ['EISNAM', 'Is a named type file'],
    121: ['EREMOTEIO', 'Remote I/O error'],
    122: ['EDQUOT', 'Disk quota exceeded'],
    123: ['ENOMEDIUM', 'No medium found'],
    124: ['EMEDIUMTYPE', 'Wrong medium type'],
    125: ['ECANCELED', 'Operation canceled'],
    126: ['ENOKEY', 'Required key not available'],
    127: ['EKEYEXPIRED', 'Key has expired'],
    128: ['EKEYREVOKED', 'Key has been revoked'],
    129: ['EKEYREJECTED', 'Key was rejected by service'],
    130: ['EOWNERDEAD', 'Owner died'],
    131: ['ENOTRECOVERABLE', 'State not recoverable'],
    132: ['ERFKILL', 'Operation not possible due to RF-kill'],
    133: ['EHWPOISON', 'Memory page has hardware error']
    },
    numbers: {},  // the WebAssembly side's, by name
    texts: {},    // by the WebAssembly side's number
    // The WebAssembly side's number for an error that Node threw, by the system's number where Node gives one.
    of: function(e) {
      var system = typeof e.errno === 'number' ? ZHQ_ERRORS.system[-e.errno] : undefined;
      if (system) return ZHQ_ERRORS.numbers[system[0]];
      if (e.code && ERRNO_CODES[e.code] !== undefined) return ERRNO_CODES[e.code];
      return {{{ cDefine('EIO') }}};
    },
    install: function() {
      // A name the WebAssembly C library lacks gets a number past its last, and below 256, the last that
      // error_code words at all.
      var spare = Math.max.apply(null, Object.keys(ERRNO_CODES).map(function(name) { return ERRNO_CODES[name]; }));
      Object.keys(ZHQ_ERRORS.system).forEach(function(systemNumber) {
        var system = ZHQ_ERRORS.system[systemNumber];
        var number = ERRNO_CODES[system[0]];
        if (number === undefined) number = ++spare;
        ZHQ_ERRORS.numbers[system[0]] = number;
        if (!(number in ZHQ_ERRORS.texts)) ZHQ_ERRORS.texts[number] = system[1];
      });
      Object.keys(NODERAWFS).forEach(function(key) {
        var operation = NODERAWFS[key];
        FS[key] = function() {
          try {
            return operation.apply(this, arguments);
          } catch (e) {
            if (e instanceof FS.ErrnoError || !e.code) throw e;
            throw new FS.ErrnoError(ZHQ_ERRORS.of(e));
          }
        };
      });
      // A close that fails has released the descriptor all the same, as the system's close does: kept open
      // here, it would be closed a second time at the end, and that failure would end Node unsaid.
      var close = FS.close;
      FS.close = function(stream) {
        try {
          return close.apply(this, arguments);
        } catch (e) {
          if (FS.streams[stream.fd] === stream) FS.closeStream(stream.fd);
          throw e;
        }
      };
    },
  },

  // The words of the system's C library for an error number, as the native build says it; 0 for one it does
  // not know. src/platform/web/error_text_node.cpp puts this in front of the C library's strerror.
  zhq_node_error_text__deps: ['$ZHQ_ERRORS'],
  zhq_node_error_text: function(number) {
    var text = ZHQ_ERRORS.texts[number];
    if (text === undefined) return 0;
    if (typeof text === 'string') ZHQ_ERRORS.texts[number] = text = allocateUTF8(text);
    return text;
  },

  $ZHQ_NODE: {
    pending: [],        // signal numbers that asked to close, not yet taken by the program
    seen: {},           // signal names that came once: a second one ends the process
    wake: null,         // ends a wait for input when a signal comes
  },

  // emscripten's fsync does nothing, and under asyncify it looks for a mount that NODERAWFS streams lack.
  fd_sync__deps: ['$FS', '$ZHQ_ERRORS'],
  fd_sync: function(fd) {
    var stream = FS.getStream(fd);
    if (!stream) return {{{ cDefine('EBADF') }}};
    try {
      require('fs').fsyncSync(stream.nfd);
      return 0;
    } catch (e) {
      return ZHQ_ERRORS.of(e);
    }
  },
  __syscall_fdatasync__deps: ['fd_sync'],
  __syscall_fdatasync: function(fd) {
    var error = _fd_sync(fd);
    return error ? -error : 0;
  },

  // emscripten answers from the mode bits alone, which say yes to root on a read-only mount: the system answers.
  __syscall_faccessat__deps: ['$ZHQ_ERRORS'],
  __syscall_faccessat: function(dirfd, path, amode, flags) {
    if (dirfd !== {{{ cDefine('AT_FDCWD') }}}) return -{{{ cDefine('ENOSYS') }}};
    try {
      require('fs').accessSync(UTF8ToString(path), amode);
      return 0;
    } catch (e) {
      return -ZHQ_ERRORS.of(e);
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
  zhq_node_read_file__deps: ['$ZHQ_NODE', '$Asyncify', '$ZHQ_ERRORS', 'malloc'],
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
      function failed(e) { finish(-ZHQ_ERRORS.of(e)); }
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
