// The tests' own remote settings server: answers every POST with `document` (text), or
// never answers when `document` is null; the page's origin differs, so it speaks CORS.
import { createServer } from 'node:http';

export function settingsServer(document) {
  const held = [];
  const server = createServer((request, response) => {
    response.setHeader('Access-Control-Allow-Origin', '*');
    response.setHeader('Access-Control-Allow-Headers', 'Content-Type, Authorization');
    response.setHeader('Access-Control-Allow-Methods', 'POST');
    if (request.method === 'OPTIONS') {
      response.writeHead(204);
      response.end();
      return;
    }
    request.resume();
    if (document === null) {
      held.push(response);
      return;
    }
    response.writeHead(200, { 'Content-Type': 'application/json' });
    response.end(document);
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done({
    url: `http://127.0.0.1:${server.address().port}/settings`,
    close: () => {
      for (const response of held) response.destroy();
      server.close();
    },
  })));
}
