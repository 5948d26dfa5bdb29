import preact from '@preact/preset-vite';
import { defineConfig } from 'vite';
import { genDir, generatedAssets, publicDir } from './build/generated-assets.ts';
import { projectVersionDefine } from './build/project-version.ts';

export default defineConfig({
  plugins: [generatedAssets(), projectVersionDefine(), preact()],
  publicDir,
  resolve: { alias: { '@gen': genDir } },
  build: {
    // The browsers the page runs in (WebKitGTK, and Chromium in the tests),
    // minified by terser and Lightning CSS: with these targets they make the
    // page as small as the minifiers of the Vite lines that need Node.js 20.
    target: ['chrome111', 'edge111', 'firefox114', 'safari16.4', 'ios16.4'],
    minify: 'terser',
    terserOptions: { compress: { passes: 2 } },
    cssMinify: 'lightningcss',
    outDir: 'dist',
    emptyOutDir: true,
    // The logo must stay a file under /assets/, never a data URL.
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    reportCompressedSize: false,
  },
});
