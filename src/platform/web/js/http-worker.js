// The HTTP client's worker: runs each request the page hands it (http-exchange.js) and sends the
// outcome back, so that the page's main thread spends nothing on the network while calling.
import { exchange } from './http-exchange.js';

onmessage = async ({ data: { id, request } }) => {
  const outcome = await exchange(request);
  postMessage({ id, outcome }, outcome.body ? [outcome.body.buffer] : []);
};
