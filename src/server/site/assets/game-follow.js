// Follows one game over the server's event stream, and keeps following through lost connections.
//
// Each default event carries the game's state (as GET /api/games/{gameNo} gives it); an event named
// "gone" says the game was deleted, one named "waiting" that it has no record yet (the stream
// stays open and the state follows when the caller starts). The browser retries a dropped stream
// by itself, but gives up for good when the server answers with an error (too many streams, the
// server stopping): then this opens a new stream after a pause that grows to 15 seconds, and asks
// whether the game exists so that the page can tell "not started" from "connection lost".

import { createConnectionBanner } from './connection.js';
import { hallPrefix } from './game-number.js';

const firstPause = 1000;
const longestPause = 15000;

// handlers: onState(state), onGone(), onConnection('connecting' | 'lost' | 'waiting').
// Returns a function that stops following.
export function followGame(gameNo, handlers) {
  const streamAddress = `${hallPrefix()}/api/games/${gameNo}/events`;
  let source = null;
  let pause = firstPause;
  let timer = null;
  let stopped = false;

  function open() {
    timer = null;
    source = new EventSource(streamAddress);
    // The page is live with the first event, which the server sends at once: the state, or
    // "waiting" for a game not started.
    source.addEventListener('open', () => {
      pause = firstPause;
    });
    source.addEventListener('message', (event) => {
      let state;
      try {
        state = JSON.parse(event.data);
      } catch {
        return;  // a damaged event is skipped; the next one carries the whole state again
      }
      if (state && typeof state === 'object') handlers.onState(state);
    });
    source.addEventListener('gone', () => handlers.onGone());
    source.addEventListener('waiting', () => handlers.onConnection('waiting'));
    source.addEventListener('error', () => {
      if (source.readyState !== EventSource.CLOSED) {
        handlers.onConnection('lost');  // the browser is already trying again
        return;
      }
      source = null;
      tellWhyClosed();
      timer = setTimeout(open, pause);
      pause = Math.min(pause * 2, longestPause);
    });
  }

  async function tellWhyClosed() {
    try {
      const reply = await fetch(`${hallPrefix()}/api/games/${gameNo}`, { cache: 'no-store' });
      if (!stopped && !source) handlers.onConnection(reply.status === 404 ? 'waiting' : 'lost');
    } catch {
      if (!stopped && !source) handlers.onConnection('lost');
    }
  }

  // A phone that slept may find its stream closed: open it again at once.
  function onVisible() {
    if (document.visibilityState === 'visible' && !source && timer !== null) {
      clearTimeout(timer);
      pause = firstPause;
      open();
    }
  }

  handlers.onConnection('connecting');
  document.addEventListener('visibilitychange', onVisible);
  open();

  return () => {
    stopped = true;
    document.removeEventListener('visibilitychange', onVisible);
    if (timer !== null) clearTimeout(timer);
    if (source) source.close();
  };
}

// Follows the game into a page's view, with the connection banner; onCalled gets the called
// numbers as a Set with each state, and an empty one when the game is gone.
// Returns a function that stops following.
export function followOnPage(gameNo, view, text, onCalled = () => {}) {
  view.clear();
  const banner = createConnectionBanner(text, gameNo);
  return followGame(gameNo, {
    onState(state) {
      banner.onState();
      onCalled(new Set(view.show(state)));
    },
    onGone() {
      banner.onGone();
      view.clear();
      onCalled(new Set());
    },
    onConnection: banner.onConnection,
  });
}
