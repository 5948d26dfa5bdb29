// Cuts a rectangle out of an X window dump (the XWD file that Xvfb -fbdir
// keeps of its screen) and writes it as a PNG; prints the rectangle's mean
// luminance (0 to 255), from which the caller tells a dark page from a light one.
//   node xwd-to-png.mjs SCREEN.xwd OUT.png X Y WIDTH HEIGHT
import { readFileSync, writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

const [input, output, ...box] = process.argv.slice(2);
const [left, top, width, height] = box.map(Number);
if (!output || ![left, top, width, height].every(Number.isInteger) || width <= 0 || height <= 0) {
  throw new Error('usage: xwd-to-png.mjs SCREEN.xwd OUT.png X Y WIDTH HEIGHT');
}

const dump = readFileSync(input);
// The header is 25 32-bit fields, big-endian unless the file says otherwise.
const bigEndian = dump.readUInt32BE(4) === 7;
const field = (index) => (bigEndian ? dump.readUInt32BE(index * 4) : dump.readUInt32LE(index * 4));
const [headerSize, version, , depth, screenWidth, screenHeight] = [0, 1, 2, 3, 4, 5].map(field);
const [byteOrder, bitsPerPixel, bytesPerLine, ncolors] = [field(7), field(11), field(12), field(19)];
const masks = [field(14), field(15), field(16)];
if (version !== 7 || bitsPerPixel !== 32 || depth !== 24) {
  throw new Error(`${input}: not a 24-bit XWD dump with 32 bits a pixel (version ${version}, depth ${depth})`);
}
if (left + width > screenWidth || top + height > screenHeight) {
  throw new Error(`${input}: ${width}x${height}+${left}+${top} lies outside the ${screenWidth}x${screenHeight} screen`);
}
const pixels = headerSize + ncolors * 12;
const shiftOf = (mask) => 31 - Math.clz32(mask & -mask);
const shifts = masks.map(shiftOf);

const raw = Buffer.alloc((width * 3 + 1) * height);
let luminance = 0;
for (let y = 0; y < height; y += 1) {
  const row = pixels + (top + y) * bytesPerLine;
  raw[y * (width * 3 + 1)] = 0; // no filter
  for (let x = 0; x < width; x += 1) {
    const at = row + (left + x) * 4;
    const value = byteOrder === 0 ? dump.readUInt32LE(at) : dump.readUInt32BE(at);
    const rgb = masks.map((mask, i) => (value & mask) >>> shifts[i]);
    rgb.forEach((channel, i) => {
      raw[y * (width * 3 + 1) + 1 + x * 3 + i] = channel;
    });
    luminance += 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  }
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, tail]);
}
const header = Buffer.alloc(13);
header.writeUInt32BE(width, 0);
header.writeUInt32BE(height, 4);
header.set([8, 2, 0, 0, 0], 8); // 8 bits a channel, RGB, no interlace
writeFileSync(output, Buffer.concat([
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
  chunk('IHDR', header),
  chunk('IDAT', deflateSync(raw, { level: 9 })),
  chunk('IEND', Buffer.alloc(0)),
]));
console.log((luminance / (width * height)).toFixed(1));
