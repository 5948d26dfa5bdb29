// Files the page needs that are made from sources at build time rather than
// kept in git: the TrueType font (unpacked from the WOFF2 of the npm font
// package with Debian's woff2_decompress), its licence, and the logo PNG
// (drawn from src/assets/logo.svg by Debian's rsvg-convert).
//
// Everything lands under .cache/gen/: public/ is Vite's public folder (copied
// to the root of dist/ as it is, so the font keeps the fixed name
// /fonts/DMSans.ttf), and logo.png is imported by the page, so Vite gives it a
// content-hashed name under /assets/.
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, renameSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';

const webDir = resolve(dirname(fileURLToPath(import.meta.url)), '..');
export const genDir = join(webDir, '.cache', 'gen');
export const publicDir = join(genDir, 'public');

const fontPackage = join(webDir, 'node_modules', '@fontsource-variable', 'dm-sans');
// The Latin subset with both of the family's axes (weight and optical size).
const fontSource = join(fontPackage, 'files', 'dm-sans-latin-opsz-normal.woff2');
const licenceSource = join(fontPackage, 'LICENSE');
const logoSource = join(webDir, 'src', 'assets', 'logo.svg');

const fontTarget = join(publicDir, 'fonts', 'DMSans.ttf');
const licenceTarget = join(publicDir, 'fonts', 'OFL.txt');
const logoTarget = join(genDir, 'logo.png');

function isFresh(target: string, source: string): boolean {
  return existsSync(target) && statSync(target).mtimeMs >= statSync(source).mtimeMs;
}

function run(tool: string, args: string[], hint: string): void {
  try {
    execFileSync(tool, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (error) {
    const detail = error instanceof Error ? error.message : String(error);
    throw new Error(`${tool} failed (${hint}): ${detail}`, { cause: error });
  }
}

function makeFont(): void {
  if (isFresh(fontTarget, fontSource)) return;
  mkdirSync(dirname(fontTarget), { recursive: true });
  // woff2_decompress writes NAME.ttf beside NAME.woff2, so work on a copy.
  const work = mkdtempSync(join(tmpdir(), 'strikeloom-font-'));
  try {
    const copy = join(work, 'DMSans.woff2');
    copyFileSync(fontSource, copy);
    run('woff2_decompress', [copy], 'install the Debian package woff2');
    renameSync(join(work, 'DMSans.ttf'), fontTarget);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

function makeLicence(): void {
  if (isFresh(licenceTarget, licenceSource)) return;
  mkdirSync(dirname(licenceTarget), { recursive: true });
  copyFileSync(licenceSource, licenceTarget);
}

function makeLogo(): void {
  if (isFresh(logoTarget, logoSource)) return;
  mkdirSync(genDir, { recursive: true });
  const partial = `${logoTarget}.part`;
  run('rsvg-convert', ['--width', '512', '--height', '512', '--format', 'png', '--output', partial, logoSource],
    'install the Debian package librsvg2-bin');
  renameSync(partial, logoTarget);
}

export function makeGeneratedAssets(): void {
  makeFont();
  makeLicence();
  makeLogo();
}

/**
 * Makes the generated files before Vite (or Vitest) resolves anything, and
 * lets the built document fetch the logo alongside the script: the loader
 * shows it on its first paint, but only the script names it.
 */
export function generatedAssets(): Plugin {
  return {
    name: 'strikeloom-generated-assets',
    config() {
      makeGeneratedAssets();
    },
    transformIndexHtml: {
      order: 'post',
      handler(_html, context) {
        const logo = Object.keys(context.bundle ?? {}).find((name) => /^assets\/logo-[^/]+\.png$/.test(name));
        if (!logo) return [];
        return [{ tag: 'link', attrs: { rel: 'preload', href: `/${logo}`, as: 'image' }, injectTo: 'head' }];
      },
    },
  };
}
