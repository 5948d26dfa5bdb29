import preact from '@preact/preset-vite';
import { defineConfig } from 'vitest/config';
import { genDir, generatedAssets } from './build/generated-assets.ts';

export default defineConfig({
  plugins: [generatedAssets(), preact()],
  resolve: { alias: { '@gen': genDir } },
  test: {
    environment: 'happy-dom',
    include: ['src/**/*.test.{ts,tsx}'],
    restoreMocks: true,
    setupFiles: ['src/testing/setup.ts'],
  },
});
