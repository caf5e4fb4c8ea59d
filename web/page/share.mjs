// share.mjs: a script carried in a link's fragment: `#code=` and the
// base64url (no padding) of the raw-deflated UTF-8 text. The fragment never
// reaches a server, so a shared script stays between the people who share it.
// A link is inflated only up to kMaxSharedBytes: a few kilobytes of link can
// inflate to gigabytes, and no script worth sharing is that long.

const kPrefix = '#code=';
export const kMaxSharedBytes = 1 << 20;

async function throughStream(bytes, transform) {
  const stream = new Blob([bytes]).stream().pipeThrough(transform);
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The bytes that come out of `stream`, or null once they pass `limit`.
async function readUpTo(stream, limit) {
  const reader = stream.getReader();
  const chunks = [];
  let total = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    total += value.length;
    if (total > limit) {
      await reader.cancel().catch(() => {});
      return null;
    }
    chunks.push(value);
  }
  const bytes = new Uint8Array(total);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}

export function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export function fromBase64Url(text) {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

// The fragment for `text`.
export async function shareFragment(text) {
  const packed = await throughStream(new TextEncoder().encode(text), new CompressionStream('deflate-raw'));
  return kPrefix + toBase64Url(packed);
}

// The label that tells a link's problem.
export function problemLabel(problem) {
  return problem === 'tooLarge' ? 'linkTooLarge' : 'linkBroken';
}

// What a fragment holds: null when `hash` is no share link, else { text }
// or { problem: 'tooLarge' | 'broken' }.
export async function scriptFromFragment(hash) {
  if (!hash.startsWith(kPrefix)) return null;
  let bytes;
  try {
    const packed = fromBase64Url(hash.slice(kPrefix.length));
    bytes = await readUpTo(new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw')), kMaxSharedBytes);
  } catch {
    return { problem: 'broken' };
  }
  return bytes === null ? { problem: 'tooLarge' } : { text: new TextDecoder().decode(bytes) };
}
