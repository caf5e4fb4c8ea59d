// share.mjs: a script carried in a link's fragment: `#code=` and the
// base64url (no padding) of the raw-deflated UTF-8 text. The fragment never
// reaches a server, so a shared script stays between the people who share it.

const kPrefix = '#code=';

async function throughStream(bytes, transform) {
  const stream = new Blob([bytes]).stream().pipeThrough(transform);
  return new Uint8Array(await new Response(stream).arrayBuffer());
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

// The script of a `#code=` fragment; null when `hash` holds none or a
// broken one.
export async function scriptFromFragment(hash) {
  if (!hash.startsWith(kPrefix)) return null;
  try {
    const packed = fromBase64Url(hash.slice(kPrefix.length));
    return new TextDecoder().decode(await throughStream(packed, new DecompressionStream('deflate-raw')));
  } catch {
    return null;
  }
}
