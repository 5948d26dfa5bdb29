// Set at build time from the project's version (build/project-version.ts).
declare const __STRIKELOOM_VERSION__: string;
