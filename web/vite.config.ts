import preact from '@preact/preset-vite';
import { defineConfig } from 'vite';
import { genDir, generatedAssets, publicDir } from './build/generated-assets.ts';
import { projectVersionDefine } from './build/project-version.ts';

export default defineConfig({
  plugins: [generatedAssets(), projectVersionDefine(), preact()],
  publicDir,
  resolve: { alias: { '@gen': genDir } },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The logo must stay a file under /assets/, never a data URL.
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    reportCompressedSize: false,
  },
});
