// The banner that tells when a page is not live: connecting, connection lost, the game not
// started yet, or the game over. The body's data-connection attribute lets the styles dim what
// may be out of date.

// Returns the handlers for followGame's onConnection and for the page's own onState and onGone.
export function createConnectionBanner(text, gameNo) {
  const banner = document.querySelector('[data-role="connection"]');
  const words = {
    connecting: text.connecting,
    lost: text.connectionLost,
    waiting: text.waitingForGame(gameNo),
    gone: text.gameGone,
  };
  let gone = false;  // the game was deleted and no new state has come since

  function show(state) {
    document.body.dataset.connection = state;
    banner.textContent = words[state] ?? '';
    banner.hidden = state === 'live';
  }

  return {
    onState() {
      gone = false;
      show('live');
    },
    onGone() {
      gone = true;
      show('gone');
    },
    // A deleted game stays "over" while the stream reconnects, until a new game's state comes.
    onConnection(state) {
      show(gone && (state === 'live' || state === 'waiting') ? 'gone' : state);
    },
  };
}
