// The real banko-server on 127.0.0.1, started for the browser tests on a temporary database, and
// the caller's protocol posts that feed it, as banko-caller sends them.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { env } from './browser.js';

const callerSecret = '83kwzt5hn6';  // the callers' built-in secret, which the server takes on loopback

// Starts the server with `args` and the environment `extraEnv` (BANKO_CARD_KEY, say). Resolves
// once it listens; `url` is its address. restart() stops it and starts it again on the same port
// and database, as a hall's machine after a reboot.
export async function startGameServer({ args = [], extraEnv = {} } = {}) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'banko-browser-'));
  const server = { folder, process: null, port: 0, output: '' };

  async function start(listen) {
    const child = spawn(env.serverCommand,
                        ['--listen', listen, '--db', path.join(folder, 'banko.sqlite'), '--threads', '2', ...args],
                        { env: { ...process.env, ...extraEnv }, stdio: ['ignore', 'pipe', 'pipe'] });
    server.process = child;
    server.output = '';  // this run's
    const exited = new Promise((resolve) => child.once('exit', resolve));
    server.exited = exited;
    const listening = new Promise((resolve, reject) => {
      const read = (chunk) => {
        server.output += chunk;
        const match = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(server.output);
        if (match) resolve(Number(match[1]));
      };
      child.stdout.setEncoding('utf8').on('data', read);
      child.stderr.setEncoding('utf8').on('data', read);
      exited.then((code) => reject(new Error(`banko-server ended at start (${code}):\n${server.output}`)));
    });
    server.port = await listening;
    server.url = `http://127.0.0.1:${server.port}`;
  }

  server.stop = async () => {
    if (!server.process || server.process.exitCode !== null) return;
    server.process.kill('SIGTERM');
    await server.exited;
  };
  server.restart = async () => {
    await server.stop();
    await start(`127.0.0.1:${server.port}`);
  };
  server.close = async () => {
    await server.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  };

  // `banko-server hall ...` on the server's database while it runs, as an operator types it; what
  // it printed (a new secret, or the list).
  server.hall = (...args) => execFileSync(env.serverCommand, ['hall', ...args, '--db', path.join(folder, 'banko.sqlite')],
                                          { encoding: 'utf8' }).trim();

  await start('127.0.0.1:0');
  return server;
}

async function post(server, endpoint, fields) {
  const reply = await fetch(`${server.url}/Kuglesalen/Spille/${endpoint}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams(fields).toString(),
  });
  return { status: reply.status, body: await reply.text() };
}

// The caller's side of a game, post by post: what banko-caller sends for a new game, a draw, an
// update and the deletions. Each resolves once the server answered "1".
// A hall's caller gives its hall's secret.
export function callerFor(server, gameNo, secret = callerSecret) {
  const stored = async (endpoint, fields) => {
    const reply = await post(server, endpoint, { secretWord: secret, ...fields });
    if (reply.body !== '1') throw new Error(`${endpoint} was answered ${reply.status} ${reply.body}`);
  };
  return {
    // The record a new game writes after its deletions: no number yet.
    newGame: (status = 'Nyt spil klar til start', message = '') =>
      stored('BankoWrite.php', { item1: status, item2: '00', item3: gameNo, item4: 'Nyt spil', item5: message }),
    draw: (number, status, message = '', time = '20:00:00') =>
      stored('BankoWrite.php', { item1: status, item2: String(number), item3: gameNo, item4: time, item5: message }),
    update: (status, lastNumber, message = '') =>
      stored('BankoUpdate.php', { item1: status, item2: String(lastNumber), item3: gameNo, item4: message }),
    deleteGame: () => stored('BankoDelete.php', { item3: gameNo }),
    deletePlayers: () => stored('BankoDeleteInfo.php', { item3: gameNo }),
    // The players' records, as the caller's poll reads them every second.
    playerRecords: async () => JSON.parse((await post(server, 'BankoGet.php', { item1: gameNo })).body),
    // A write with the secret as it stands, whatever the answer.
    tryDraw: async (number, status) => post(server, 'BankoWrite.php', {
      secretWord: secret, item1: status, item2: String(number), item3: gameNo, item4: '20:00:00', item5: '' }),
  };
}
