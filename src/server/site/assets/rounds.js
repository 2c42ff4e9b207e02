// A game's rounds as the server keeps them: tonight's list, and one round whole, read from the
// rounds API (only when the player asks for them).

import { hallPrefix } from './game-number.js';

// "Tonight": the rounds started in the last 12 hours, which covers any one evening in the hall.
export const tonightHours = 12;
// The list comes 20 rounds a page; ten pages is more rounds than an evening holds.
const mostPages = 10;

// Tonight's rounds of the game, newest first, as the list gives them. `now` is a time in
// milliseconds. Resolves to { rounds } or { error: 'failed' } (the server down or answering
// something that is not the list).
export async function fetchTonightsRounds(gameNo, { now = Date.now(), prefix = hallPrefix(), fetch = globalThis.fetch } = {}) {
  const since = now - tonightHours * 3600 * 1000;
  const rounds = [];
  let before = null;
  for (let page = 0; page < mostPages; ++page) {
    const query = before === null ? '' : `?before=${before}`;
    const reply = await getJson(fetch, `${prefix}/api/games/${gameNo}/rounds${query}`);
    if (reply.status !== 200 || !Array.isArray(reply.body?.rounds)) return { error: 'failed' };
    for (const round of reply.body.rounds) {
      if (!Number.isInteger(round?.round)) continue;
      // Newest first: the first round started before tonight ends the list.
      if (!(Date.parse(round.started_at) >= since)) return { rounds };
      rounds.push(round);
    }
    before = reply.body.before;
    if (!Number.isInteger(before) || before < 1) break;
  }
  return { rounds };
}

// One round whole: its numbers in the order called, its statuses and its claims. Resolves to
// { round } or { error } with error 'notFound' (past the last, or no longer kept) or 'failed'.
export async function fetchRound(gameNo, n, { prefix = hallPrefix(), fetch = globalThis.fetch } = {}) {
  const reply = await getJson(fetch, `${prefix}/api/games/${gameNo}/rounds/${n}`);
  if (reply.status === 404) return { error: 'notFound' };
  const round = reply.body;
  if (reply.status !== 200 || !round || !Array.isArray(round.numbers) || !Array.isArray(round.claims)) {
    return { error: 'failed' };
  }
  return { round };
}

// Where the round's CSV (for a spreadsheet) is.
export function roundCsvAddress(gameNo, n, prefix = hallPrefix()) {
  return `${prefix}/api/games/${gameNo}/rounds/${n}.csv`;
}

// { status, body }: status 0 when the server was not reached, body null when it is not JSON.
async function getJson(fetch, address) {
  let reply;
  try {
    reply = await fetch(address, { cache: 'no-store' });
  } catch {
    return { status: 0, body: null };
  }
  try {
    return { status: reply.status, body: await reply.json() };
  } catch {
    return { status: reply.status, body: null };
  }
}
