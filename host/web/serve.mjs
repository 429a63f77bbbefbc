// A static server for the built site: ./play --web runs it, the browser tests start their own.
// Binds 127.0.0.1 (with --lan every address, and prints the one a tablet on the same network
// opens); port 0 takes any free one. Only files under the folder are served.
//
// usage: node serve.mjs DIR [--port N] [--lan]
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.ogg': 'audio/ogg', '.plist': 'application/xml', '.txt': 'text/plain; charset=utf-8',
};

export function serve(root, {port = 0, host = '127.0.0.1'} = {}) {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    let rel;
    try { rel = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch { rel = '/'; }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(root, '.' + rel);
    if (!file.startsWith(root + path.sep)) { res.writeHead(403).end(); return; }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) { res.writeHead(404, {'content-type': 'text/plain'}).end('not found\n'); return; }
      res.writeHead(200, {
        'content-type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
        'content-length': st.size,
        'cache-control': 'no-cache',
      });
      if (req.method === 'HEAD') { res.end(); return; }
      fs.createReadStream(file).pipe(res);
    });
  });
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
