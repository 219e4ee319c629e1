// A test program under Node sees the environment of the process that runs
// it (MOFRON_TEST_DATA and the folders the tests point elsewhere), as a
// native one does.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
