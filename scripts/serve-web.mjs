#!/usr/bin/env node
// Serves the page's folder (make web's build-web/site) on 127.0.0.1, as any static file server would: a file
// that has a precompressed copy beside it (FILE.br, FILE.gz) goes as that copy to a browser that takes its
// encoding, brotli first. Usage: node scripts/serve-web.mjs DIRECTORY [PORT]; port 0 takes a free one. Prints
// the address.
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';

const directory = resolve(process.argv[2] ?? 'build-web/site');
const port = Number(process.argv[3] ?? 8000);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
};

// The copies beside a file, best first, by the encoding each is in.
const copies = [['br', '.br'], ['gzip', '.gz']];

// Whether an Accept-Encoding header takes this encoding: named (or *) without q=0.
function takes(header, encoding) {
  return (header ?? '').split(',').some((part) => {
    const [name, ...parameters] = part.trim().toLowerCase().split(';').map((piece) => piece.trim());
    const q = parameters.find((parameter) => parameter.startsWith('q='));
    return (name === encoding || name === '*') && !(q && Number(q.slice(2)) === 0);
  });
}

// The file's bytes as this request takes them: a precompressed copy where there is one it takes.
async function body(file, acceptEncoding) {
  for (const [encoding, suffix] of copies) {
    if (!takes(acceptEncoding, encoding)) continue;
    try {
      return {bytes: await readFile(file + suffix), encoding};
    } catch {
      // no such copy: the next, or the file itself
    }
  }
  return {bytes: await readFile(file)};
}

const server = createServer(async (request, response) => {
  const url = new URL(request.url, 'http://127.0.0.1');
  let path = decodeURIComponent(url.pathname);
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(directory, path));
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, {Allow: 'GET, HEAD'}).end();
    return;
  }
  if (!file.startsWith(directory + sep)) {
    response.writeHead(403).end();
    return;
  }
  try {
    const {bytes, encoding} = await body(file, request.headers['accept-encoding']);
    response.writeHead(200, {
      'Content-Type': types[extname(file)] ?? 'application/octet-stream',
      'Content-Length': bytes.length,
      'Cache-Control': 'no-cache',
      'Vary': 'Accept-Encoding',
      ...(encoding ? {'Content-Encoding': encoding} : {}),
    });
    response.end(request.method === 'HEAD' ? undefined : bytes);
  } catch {
    response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
  }
});

server.listen(port, '127.0.0.1', () => {
  console.log(`zhqapp's page: http://127.0.0.1:${server.address().port}/`);
});
