// A stand-in for banko-server, on 127.0.0.1 and a free port, for the answers the real server gives
// only when something is broken (its storage failing, an error it never means to send): it serves
// the built site folder as the server does and answers card lookups and claims as a test steers.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const pages = { '/': 'index.html', '/index.html': 'index.html', '/tv': 'tv.html' };
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8' };

export async function startStandIn({ siteDir }) {
  const stand = {
    cardStatus: 500,   // every card lookup gets this status
    claimStatus: 503,  // every claim gets this status
    claims: 0,
  };

  function serveFile(response, file) {
    response.writeHead(200, { 'Content-Type': types[path.extname(file)], 'Cache-Control': 'no-cache' });
    response.end(fs.readFileSync(path.join(siteDir, file)));
  }

  const server = http.createServer((request, response) => {
    const route = new URL(request.url, 'http://stand-in').pathname;
    let match;
    if (request.method === 'GET' && pages[route]) return serveFile(response, pages[route]);
    if (request.method === 'GET' && (match = /^\/assets\/([a-z-]+\.(?:js|css))$/.exec(route))) {
      return serveFile(response, `assets/${match[1]}`);
    }
    let status = 404;
    if (/^\/api\/cards\//.test(route)) status = stand.cardStatus;
    if (/^\/api\/games\/[0-9]{6}\/claims$/.test(route) && request.method === 'POST') {
      ++stand.claims;
      status = stand.claimStatus;
    }
    response.writeHead(status, { 'Content-Type': 'application/json' });
    request.resume();
    request.on('end', () => response.end('{"error":"steered by the test"}'));
  });

  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  stand.url = `http://127.0.0.1:${server.address().port}`;
  stand.close = () => new Promise((resolve) => {
    server.closeAllConnections?.();
    server.close(resolve);
  });
  return stand;
}
