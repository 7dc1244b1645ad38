// The page's worker: holds the WebAssembly module and answers the page's
// requests off its thread, so that the page never waits on a computation.
// Requests: {id, kind: "read", text} -> the reader's verdict on a case text;
// {id, kind: "run", runs: [{key, args, files}], numbers: {key: text}} -> each
// run of ionbelt-profile, and which texts are not numbers as a case file
// writes them. Every answer carries the request's id.
/* global IonbeltModule */
"use strict";

const ready = IonbeltModule();

self.onmessage = async (event) => {
  const request = event.data;
  let module;
  try {
    module = await ready;
  } catch (error) {
    self.postMessage({ id: request.id, error: "the module did not load: " + error });
    return;
  }
  try {
    if (request.kind === "check") {
      self.postMessage({ id: request.id, problem: module.checkOption(request.name, request.text) });
    } else if (request.kind === "read") {
      self.postMessage({ id: request.id, reading: module.readCase(request.text) });
    } else if (request.kind === "run") {
      const started = performance.now();
      const reading = module.readCase(request.text);
      const notNumbers = Object.keys(request.numbers || {}).filter(
        (key) => !module.isNumber(request.numbers[key])
      );
      const results = {};
      for (const run of request.runs) {
        results[run.key] = module.run(run.args, run.files);
      }
      self.postMessage({
        id: request.id,
        reading,
        notNumbers,
        results,
        milliseconds: performance.now() - started,
      });
    }
  } catch (error) {
    self.postMessage({ id: request.id, error: String(error) });
  }
};
