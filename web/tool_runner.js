// Running qorvelle-check's WebAssembly: one run at a time in a worker, which is replaced when a run leaves it unfit.

// qorvelle-check's main, once, in `tool`: argv after the program name; files maps paths to their text (written as
// UTF-8) or their bytes (a Uint8Array, written as they are). A relative path is taken from /in, the run's folder,
// so that the tool names a file as the administrator does; a Blob (a picked log) is read in place, in a worker only.
// The same code runs in the worker and, where no worker can start, in the page. `aborted` is set when the run did not end by returning from main: the module is dead.
function runIn(tool, argv, files) {
  var dirname = function (path) {
    var at = path.lastIndexOf('/');
    return at > 0 ? path.slice(0, at) : '/';
  };
  var read = function (path) {
    try { return tool.FS.readFile(path, { encoding: 'utf8' }); } catch (error) { return ''; }
  };
  var written = [];
  var mounted = [];
  var blobs = {};
  var status;
  var aborted = null;
  try {
    tool.FS.mkdirTree('/run');
    tool.FS.mkdirTree('/in');
    tool.FS.chdir('/in');
    Object.keys(files || {}).forEach(function (path) {
      var where = path.charAt(0) === '/' ? path : '/in/' + path;
      var content = files[path];
      if (typeof Blob !== 'undefined' && content instanceof Blob) {
        // A picked file of any size, read by the tool as it goes, never copied into its memory; in a folder of
        // its own, since a mount hides what the folder held.
        var folder = dirname(where);
        blobs[folder] = (blobs[folder] || []).concat([{ name: where.slice(folder.length + 1), data: content }]);
        return;
      }
      tool.FS.mkdirTree(dirname(where));
      tool.FS.writeFile(where, content);
      written.push(where);
    });
    Object.keys(blobs).forEach(function (folder) {
      tool.FS.mkdirTree(folder);
      tool.FS.mount(tool.FS.filesystems.WORKERFS, { blobs: blobs[folder] }, folder);
      mounted.push(folder);
    });
    tool.ccall('qorvelle_redirect_output', 'number', ['string', 'string'], ['/run/stdout', '/run/stderr']);
    status = tool.callMain(argv.slice());
  } catch (error) {
    if (error && error.name === 'ExitStatus') {
      status = error.status;
    } else {
      status = 70;
      aborted = String(error && error.message || error);
    }
  }
  var result = { status: status, aborted: aborted, memory: tool.HEAP8 ? tool.HEAP8.length : 0 };
  if (!aborted) {
    tool.ccall('qorvelle_flush_output', null, [], []);
    written.forEach(function (path) { tool.FS.unlink(path); });
    mounted.forEach(function (folder) { tool.FS.unmount(folder); });
  }
  result.stdout = read('/run/stdout');
  result.stderr = read('/run/stderr');
  return result;
}

// A worker's WebAssembly memory only grows: past this, it is replaced before the next run, which then starts small.
var kWorkerMemoryKept = 768 * 1024 * 1024;

// The tool, run off the page's thread in a worker of the same WebAssembly, so that a long check never freezes the
// page and can be cancelled; a browser that gives a page opened from disk no worker runs it in the page instead.
function ToolRunner(toolSource) {
  // Before it says it is ready, the worker checks a small file once: the browser compiles WebAssembly in a quick
  // first form and the hot code again only once it has run, so the administrator's first check would otherwise
  // run on the slow form (a third slower for 1,000 entries). Its answer is dropped.
  var warmUp = { argv: ['--config', 'warm-up.json', '--report', '--json'],
                 files: { 'warm-up.json': '{"Blacklist": ["PrimalItemResource_", "Tek", "NoSuchItem_"], ' +
                                          '"Whitelist": ["Saddle"], "IgnoreList": ["Ammo"]}' } };
  var workerMain = 'var runIn = ' + runIn.toString() + ';\n' +
    'var tool = QorvelleCheck();\n' +
    'tool.then(function (t) { runIn(t, ' + JSON.stringify(warmUp.argv) + ', ' + JSON.stringify(warmUp.files) + ');\n' +
    '                         postMessage({ ready: true }); });\n' +
    'onmessage = function (event) {\n' +
    '  tool.then(function (t) { postMessage({ id: event.data.id, result: runIn(t, event.data.argv, event.data.files) }); });\n' +
    '};\n';
  var self = this;
  var worker = null;
  var inPage = null;
  var pending = {};
  var nextId = 0;
  var unfit = false;
  this.replaced = 0;

  function startWorker() {
    return new Promise(function (resolve) {
      try {
        worker = new Worker(URL.createObjectURL(new Blob([toolSource + '\n' + workerMain], { type: 'text/javascript' })));
      } catch (error) {
        worker = null;
        resolve(false);
        return;
      }
      worker.onmessage = function (event) {
        if (event.data.ready) { resolve(true); return; }
        var waiting = pending[event.data.id];
        delete pending[event.data.id];
        if (waiting) { waiting.resolve(event.data.result); }
      };
      worker.onerror = function (event) {
        event.preventDefault();
        if (!Object.keys(pending).length) { worker = null; resolve(false); return; }
        // A worker that fails under a run (its memory, most often) answers that run as aborted.
        unfit = true;
        Object.keys(pending).forEach(function (id) {
          pending[id].resolve({ status: 70, aborted: String(event.message || 'the worker stopped'), memory: 0,
                                stdout: '', stderr: '' });
        });
        pending = {};
      };
    });
  }
  function startInPage() {
    inPage = new Function(toolSource + '\nreturn QorvelleCheck;')()();
    return inPage;
  }
  var ready = startWorker().then(function (started) {
    if (!started) { startInPage(); }
  });
  this.ready = ready;

  // A fresh tool, when the last run aborted or kept too much memory.
  function renew() {
    unfit = false;
    self.replaced += 1;
    if (worker) {
      worker.terminate();
      ready = startWorker().then(function () {});
    } else {
      startInPage();
      ready = Promise.resolve();
    }
    return ready;
  }
  function judge(result) {
    // The run says so itself, for whoever shows its answer: the runner alone judges a tool unfit.
    result.unfit = Boolean(result.aborted) || result.memory > kWorkerMemoryKept;
    unfit = unfit || result.unfit;
    return result;
  }

  this.run = function (argv, files) {
    return ready.then(function () { return unfit ? renew() : null; }).then(function () {
      if (!worker) {
        return inPage.then(function (tool) { return judge(runIn(tool, argv, files)); });
      }
      return new Promise(function (resolve, reject) {
        var id = nextId++;
        pending[id] = { resolve: function (result) { resolve(judge(result)); }, reject: reject };
        worker.postMessage({ id: id, argv: argv, files: files || {} });
      });
    });
  };

  // Stops the run under way: the worker goes, a new one starts. Without a worker a run cannot be stopped.
  this.cancel = function () {
    if (!worker) { return Promise.resolve(false); }
    var waiting = pending;
    pending = {};
    Object.keys(waiting).forEach(function (id) { waiting[id].reject({ cancelled: true }); });
    return renew().then(function () { return true; });
  };

  this.inWorker = function () { return worker !== null; };
}
