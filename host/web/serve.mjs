// A static server for the built site: ./play --web runs it, the browser tests start their own.
// Binds 127.0.0.1 (with --lan every address, and prints the one a tablet on the same network
// opens); port 0 takes any free one. Only files under the folder are served: compressed (brotli
// or gzip, as the browser asks) where that helps, files named by their content marked as kept
// for ever, the rest revalidated (ETag) on each visit.
//
// usage: node serve.mjs DIR [--port N] [--lan]
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.ogg': 'audio/ogg', '.plist': 'application/xml', '.pack': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8',
};

// Worth compressing: text and the module. Pictures and sounds are compressed already.
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.wasm', '.json', '.webmanifest', '.plist', '.txt', '.pack']);
// Named by their content (files.json, the page and the worker are not): kept by browsers for ever.
const NAMED = /(^|\/)(a\/[0-9a-f]{16}|[^/]+\.[0-9a-f]{12}\.[a-z]+)$/;

// Each file's bytes as sent: raw, gzip and brotli, made once per version of the file.
const encoded = new Map();
function variants(file, st) {
  const key = `${file}:${st.size}:${st.mtimeMs}`;
  let v = encoded.get(key);
  if (!v) {
    const raw = fs.readFileSync(file);
    v = {raw};
    if (COMPRESSIBLE.has(path.extname(file).toLowerCase()) && raw.length > 512) {
      v.gzip = zlib.gzipSync(raw, {level: 9});
      v.br = zlib.brotliCompressSync(raw, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 9,
                                                    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length}});
    }
    encoded.set(key, v);
  }
  return v;
}
function pick(v, accept) {
  const asks = name => new RegExp(`(^|,)\\s*${name}\\s*(;\\s*q=(1|0\\.[0-9]*[1-9]))?\\s*(,|$)`).test(accept || '');
  if (v.br && asks('br') && v.br.length < v.raw.length) return ['br', v.br];
  if (v.gzip && asks('gzip') && v.gzip.length < v.raw.length) return ['gzip', v.gzip];
  return [null, v.raw];
}

// `rate` (bytes a second, shared by every answer) paces what is sent, for measuring a slow link.
// `server.sent` counts the bytes of every answer's body, `server.requests` lists the paths asked for.
export function serve(root, {port = 0, host = '127.0.0.1', rate = 0} = {}) {
  let nextFree = 0;   // when the shared link is free again (ms)
  let server = null;
  const paced = (body, res) => {
    let at = 0;
    const next = () => {
      if (at >= body.length) { res.end(); return; }
      const chunk = body.subarray(at, at + 16384);
      at += chunk.length;
      const now = Date.now();
      nextFree = Math.max(nextFree, now) + 1000 * chunk.length / rate;
      setTimeout(() => { server.sent += chunk.length; res.write(chunk); next(); }, Math.max(0, nextFree - now));
    };
    next();
  };
  root = path.resolve(root);
  server = http.createServer((req, res) => {
    server.requests.push(req.url);
    let rel;
    try { rel = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch { rel = '/'; }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(root, '.' + rel);
    if (!file.startsWith(root + path.sep)) { res.writeHead(403).end(); return; }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) { res.writeHead(404, {'content-type': 'text/plain'}).end('not found\n'); return; }
      const tag = `"${st.size.toString(36)}-${Math.floor(st.mtimeMs).toString(36)}"`;
      const headers = {
        'content-type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
        'cache-control': NAMED.test(rel) ? 'public, max-age=31536000, immutable' : 'no-cache',
        'etag': tag,
        'vary': 'accept-encoding',
      };
      if (req.headers['if-none-match'] === tag) { res.writeHead(304, headers).end(); return; }
      const [encoding, body] = pick(variants(file, st), req.headers['accept-encoding']);
      if (encoding) headers['content-encoding'] = encoding;
      headers['content-length'] = body.length;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') { res.end(); return; }
      if (rate > 0) paced(body, res);
      else { server.sent += body.length; res.end(body); }
    });
  });
  server.sent = 0;
  server.requests = [];
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

function lanAddress() {
  for (const list of Object.values(os.networkInterfaces()))
    for (const a of list || []) if (a.family === 'IPv4' && !a.internal) return a.address;
  return null;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const dir = args.find(a => !a.startsWith('--')) || '.';
  const at = args.indexOf('--port');
  const port = at >= 0 ? Number(args[at + 1]) : 0;
  const lan = args.includes('--lan');
  if (!Number.isInteger(port) || port < 0 || port > 65535) { console.error('serve: bad --port'); process.exit(1); }
  if (!fs.existsSync(path.join(dir, 'index.html'))) { console.error(`serve: no site at ${dir}`); process.exit(4); }
  serve(dir, {port, host: lan ? '0.0.0.0' : '127.0.0.1'}).then(server => {
    const p = server.address().port;
    console.log(`Little Hooves is at http://127.0.0.1:${p}/`);
    if (lan) {
      const a = lanAddress();
      console.log(a ? `On the same network: http://${a}:${p}/` : 'No network address found for --lan');
    }
    console.log('Ctrl-C stops it.');
  }, e => { console.error(`serve: ${e.message}`); process.exit(1); });
}
