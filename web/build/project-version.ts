// The version the page shows in its credit line: the project's version, which
// CMake owns (project(Strikeloom VERSION ...) in the top-level CMakeLists.txt).
// The CMake build passes it in STRIKELOOM_VERSION; a build or test run of the
// page on its own reads it from that file, so both show the same version.
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';

const topDir = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const versionPattern = /^\d+\.\d+\.\d+$/;

/** The version in the text of a CMakeLists.txt, from its project() call; undefined when it names none. */
export function versionInCMake(text: string): string | undefined {
  const project = /\bproject\s*\(\s*Strikeloom\b[^)]*?\bVERSION\s+([0-9.]+)/i.exec(text);
  return project?.[1];
}

/** The project's version: `fromEnvironment` when set, otherwise the one in the top-level CMakeLists.txt. */
export function projectVersion(fromEnvironment: string | undefined,
  readCMake = (): string => readFileSync(join(topDir, 'CMakeLists.txt'), 'utf8')): string {
  const version = fromEnvironment || versionInCMake(readCMake());
  if (!version || !versionPattern.test(version)) {
    throw new Error(`the project's version is missing or malformed: ${JSON.stringify(version)} ` +
      '(STRIKELOOM_VERSION, or project(Strikeloom VERSION x.y.z) in CMakeLists.txt)');
  }
  return version;
}

/** Defines __STRIKELOOM_VERSION__ for the page's sources. */
export function projectVersionDefine(): Plugin {
  return {
    name: 'strikeloom-project-version',
    config() {
      return { define: { __STRIKELOOM_VERSION__: JSON.stringify(projectVersion(process.env.STRIKELOOM_VERSION)) } };
    },
  };
}
