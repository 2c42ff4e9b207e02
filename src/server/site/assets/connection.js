// The banner that tells the player when the page is not live: connecting, connection lost, the
// game not started yet, or the game over. The page's data-connection attribute lets the styles
// dim what may be out of date.

export function showConnection(text, state, gameNo) {
  const banner = document.querySelector('[data-role="connection"]');
  const words = {
    connecting: text.connecting,
    lost: text.connectionLost,
    waiting: text.waitingForGame(gameNo),
    gone: text.gameGone,
  };
  document.body.dataset.connection = state;
  banner.textContent = words[state] ?? '';
  banner.hidden = state === 'live';
}
