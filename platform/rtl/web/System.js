// The console of a program built for WebAssembly (an emscripten library).
//
// Under node it is the process's own standard input, output and error, byte
// for byte, read and written synchronously as a native program does: a read
// waits for input, the end of input reads 0 bytes, and a failure gives the
// POSIX error number (a pipe nobody reads: 32), or ends the process by the
// signal that would end the native program (SIGPIPE, SIGXFSZ).
//
// In a page it is whatever the page connects as Module.lensConsole (a
// script under node may connect one too):
//   read(fd, size) -> a Uint8Array of at most size bytes (empty at the end of
//                     input), or a Promise of one: the program then sleeps
//                     until it settles (ASYNCIFY), so its code keeps its
//                     blocking reads;
//   write(fd, bytes) takes everything at once, or throws an error whose
//                    code names the failure as node's do (ENOSPC, EPIPE...).
mergeInto(LibraryManager.library, {
  $LensConsole: {
    // Node's error codes as the POSIX numbers a native program reports.
    numbers: {
      EPERM: 1, ENOENT: 2, EIO: 5, ENXIO: 6, EBADF: 9, EAGAIN: 11, ENOMEM: 12, EACCES: 13, EFAULT: 14,
      EBUSY: 16, EEXIST: 17, ENODEV: 19, EISDIR: 21, EINVAL: 22, EMFILE: 24, EFBIG: 27, ENOSPC: 28,
      ESPIPE: 29, EROFS: 30, EPIPE: 32, ECONNRESET: 104, ENOTCONN: 107, ETIMEDOUT: 110,
    },
    numberOf: function(e) {
      if (e && e.code in LensConsole.numbers) return LensConsole.numbers[e.code];
      if (e && typeof e.errno == 'number' && e.errno < 0 && e.errno > -256) return -e.errno;
      return 5;
    },
    // A descriptor left non-blocking by another program is waited on, a
    // short sleep at a time, as a blocking read or write would wait.
    pause: function() {
      Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 10);
    },
    // A native program's write to a pipe nobody reads raises SIGPIPE, and
    // one past the file size limit SIGXFSZ; node ignores both, so its write
    // fails instead. Where the program was started with the signal not
    // ignored (bin/PROGRAM says which ones were, as lensIgnoredSignals) and
    // has not ignored it since, the process ends by it as the native one
    // does.
    raises: {EPIPE: 'SIGPIPE', EFBIG: 'SIGXFSZ'},
    ignoredSince: {},
    endBySignal: function(e) {
      var signal = e && LensConsole.raises[e.code];
      var ignored = Module['lensIgnoredSignals'];
      if (!signal || !ignored || ignored.indexOf(signal) >= 0 || LensConsole.ignoredSince[signal]) return;
      // Without listeners node gives a signal its default action back.
      var none = function() {};
      process.on(signal, none);
      process.off(signal, none);
      process.kill(process.pid, signal);
    },
    nodeCall: function(call, error, writing) {
      for (;;) {
        try {
          return call();
        } catch (e) {
          if (e.code == 'EAGAIN') {
            LensConsole.pause();
            continue;
          }
          // Windows' console reports its end of input as an error.
          if (e.code == 'EOF') return 0;
          if (writing) LensConsole.endBySignal(e);
          HEAP32[error >> 2] = LensConsole.numberOf(e);
          return -1;
        }
      }
    },
  },

  lens_console_read__deps: ['$LensConsole'],
  lens_console_read: function(fd, data, size, error) {
    var connected = Module['lensConsole'];
    if (!connected && ENVIRONMENT_IS_NODE) {
      var fs = require('fs');
      return LensConsole.nodeCall(function() { return fs.readSync(fd, HEAPU8, data, size, null); }, error);
    }
    var now = null;
#if ASYNCIFY
    // Back from a sleep, the line has been read already.
    if (Asyncify.state === Asyncify.State.Normal)
#endif
      now = connected.read(fd, size);
    if (now instanceof Uint8Array) {
      HEAPU8.set(now.subarray(0, size), data);
      return Math.min(now.length, size);
    }
#if ASYNCIFY
    var got = Asyncify.handleSleep(function(wakeUp) {
      now.then(function(bytes) {
        HEAPU8.set(bytes.subarray(0, size), data);
        wakeUp(Math.min(bytes.length, size));
      });
    });
    // main has begun to wait. What it returns in the end comes back through
    // Asyncify, no longer to the caller that started it: end the program
    // with it then, as a return from main does.
    if (Asyncify.currData && !Asyncify.asyncPromiseHandlers) {
      Asyncify.whenDone().then(function(code) {
        try {
          exit(code);
        } catch (e) {
          if (!(e instanceof ExitStatus)) throw e;
        }
      });
    }
    return got;
#else
    HEAP32[error >> 2] = 5;
    return -1;
#endif
  },

  // The native start-up ignores SIGPIPE, so that a closed output is a
  // failed write.
  lens_console_ignore_broken_pipe__deps: ['$LensConsole'],
  lens_console_ignore_broken_pipe: function() {
    LensConsole.ignoredSince['SIGPIPE'] = true;
  },

  lens_program_path: function(data, size) {
    return stringToUTF8(ENVIRONMENT_IS_NODE ? process.argv[1] || '' : thisProgram, data, size);
  },

  lens_console_write__deps: ['$LensConsole'],
  lens_console_write: function(fd, data, size, error) {
    if (!Module['lensConsole'] && ENVIRONMENT_IS_NODE) {
      var fs = require('fs');
      return LensConsole.nodeCall(function() { return fs.writeSync(fd, HEAPU8, data, size); }, error, true);
    }
    // A console that cannot take the text throws, as node's calls do: the
    // program reports the failure as a native one reports its own.
    try {
      Module['lensConsole'].write(fd, HEAPU8.slice(data, data + size));
    } catch (e) {
      HEAP32[error >> 2] = LensConsole.numberOf(e);
      return -1;
    }
    return size;
  },
});
