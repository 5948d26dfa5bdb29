import preact from '@preact/preset-vite';
import { defineConfig } from 'vitest/config';
import { genDir, generatedAssets } from './build/generated-assets.ts';
import { projectVersionDefine } from './build/project-version.ts';

export default defineConfig({
  plugins: [generatedAssets(), projectVersionDefine(), preact()],
  resolve: { alias: { '@gen': genDir } },
  test: {
    environment: 'happy-dom',
    include: ['src/**/*.test.{ts,tsx}', 'build/**/*.test.ts'],
    restoreMocks: true,
    setupFiles: ['src/testing/setup.ts'],
  },
});
