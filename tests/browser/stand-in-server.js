// A stand-in for banko-server's players' side, on 127.0.0.1 and a free port: it serves the site
// folder as the server will (/, /tv, /assets/...) and an API whose answers each test steers.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';

const pages = { '/': 'index.html', '/index.html': 'index.html', '/tv': 'tv.html' };
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8' };

// siteDir: the built site folder. cards: [{serial, code, rows}] as banko-cards --list writes them.
// qrCommand: a program that prints the SVG of its argument.
export async function startStandIn({ siteDir, cards, qrCommand }) {
  const games = new Map();        // gameNo -> state
  const streams = new Set();      // open event streams: { gameNo, response }
  let eventId = 0;
  const stand = {
    requests: [],                 // every request's method and path, in order
    claims: [],                   // bodies of the claims received, parsed
    cardLookups: [],              // serials asked for
    cardStatus: null,             // when set, every card lookup gets this status
    claimAnswer: { status: 201, body: { verdict: null } },
    streamsDown: false,           // while set, event streams are cut as they open
  };

  function send(response, event, data) {
    response.write(`${event ? `event: ${event}\n` : ''}id: ${++eventId}\ndata: ${data}\n\n`);
  }

  function json(response, status, body) {
    response.writeHead(status, { 'Content-Type': 'application/json' });
    response.end(JSON.stringify(body));
  }

  function serveFile(response, file) {
    const full = path.join(siteDir, file);
    response.writeHead(200, { 'Content-Type': types[path.extname(file)], 'Cache-Control': 'no-cache' });
    response.end(fs.readFileSync(full));
  }

  async function readBody(request) {
    let body = '';
    for await (const chunk of request) body += chunk;
    return body;
  }

  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://stand-in');
    const route = url.pathname;
    stand.requests.push(`${request.method} ${route}`);
    let match;
    if (request.method === 'GET' && pages[route]) return serveFile(response, pages[route]);
    if (request.method === 'GET' && (match = /^\/assets\/([a-z-]+\.(?:js|css))$/.exec(route))) {
      return serveFile(response, `assets/${match[1]}`);
    }
    if ((match = /^\/api\/games\/([0-9]{6})\/events$/.exec(route))) {
      const gameNo = match[1];
      if (stand.streamsDown) return request.socket.destroy();
      if (!games.has(gameNo)) return json(response, 404, { error: 'no such game' });
      response.writeHead(200, { 'Content-Type': 'text/event-stream', 'Cache-Control': 'no-cache' });
      response.write('retry: 300\n\n');
      send(response, null, JSON.stringify(games.get(gameNo)));
      const stream = { gameNo, response };
      streams.add(stream);
      request.on('close', () => streams.delete(stream));
      return;
    }
    if ((match = /^\/api\/games\/([0-9]{6})\/qr\.svg$/.exec(route))) {
      const address = `http://${request.headers.host}/?game=${match[1]}`;
      response.writeHead(200, { 'Content-Type': 'image/svg+xml' });
      return response.end(execFileSync(qrCommand, [address]));
    }
    if ((match = /^\/api\/games\/([0-9]{6})\/claims$/.exec(route)) && request.method === 'POST') {
      stand.claims.push({ gameNo: match[1], contentType: request.headers['content-type'], body: JSON.parse(await readBody(request)) });
      return json(response, stand.claimAnswer.status, stand.claimAnswer.body);
    }
    if ((match = /^\/api\/games\/([0-9]{6})$/.exec(route))) {
      return games.has(match[1]) ? json(response, 200, games.get(match[1])) : json(response, 404, { error: 'no such game' });
    }
    if ((match = /^\/api\/cards\/([^/]+)$/.exec(route))) {
      const serial = decodeURIComponent(match[1]);
      stand.cardLookups.push(serial);
      if (stand.cardStatus) return json(response, stand.cardStatus, { error: 'steered by the test' });
      const card = cards.find((c) => c.serial === serial && c.code === url.searchParams.get('code'));
      return card ? json(response, 200, { serial: card.serial, rows: card.rows }) : json(response, 404, { error: 'no such card' });
    }
    json(response, 404, { error: 'not found' });
  });

  // Every game's state, as the caller's posts would leave it; followers get it at once.
  stand.setGame = (gameNo, state) => {
    games.set(gameNo, { gameNo, time: '', message: '', ...state });
    for (const s of streams) if (s.gameNo === gameNo) send(s.response, null, JSON.stringify(games.get(gameNo)));
  };
  stand.deleteGame = (gameNo) => {
    games.delete(gameNo);
    for (const s of streams) if (s.gameNo === gameNo) send(s.response, 'gone', '{}');
  };
  // Cuts every open stream and keeps new ones from opening until restoreStreams().
  stand.cutStreams = () => {
    stand.streamsDown = true;
    for (const s of streams) s.response.socket?.destroy();
    streams.clear();
  };
  stand.restoreStreams = () => { stand.streamsDown = false; };
  stand.openStreams = () => streams.size;

  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  stand.url = `http://127.0.0.1:${server.address().port}`;
  stand.close = () => new Promise((resolve) => {
    for (const s of streams) s.response.socket?.destroy();
    server.closeAllConnections?.();
    server.close(resolve);
  });
  return stand;
}
