import { describe, expect, it } from 'vitest';
import { projectVersion, versionInCMake } from './project-version';

describe('the project version', () => {
  it.each([
    ['project(Strikeloom VERSION 0.1.0 DESCRIPTION "x")', '0.1.0'],
    ['project(Strikeloom\n  VERSION 12.3.45\n  LANGUAGES C CXX)', '12.3.45'],
    ['PROJECT( Strikeloom LANGUAGES CXX VERSION 2.0.0 )', '2.0.0'],
    ['project(Other VERSION 9.9.9)\nproject(Strikeloom LANGUAGES CXX)', undefined],
    ['cmake_minimum_required(VERSION 3.25)\nproject(Strikeloom LANGUAGES CXX)', undefined],
  ])('is read from %j', (text, version) => {
    expect(versionInCMake(text)).toBe(version);
  });

  it('comes from the build when it passes one, else from CMake', () => {
    expect(projectVersion('1.2.3', () => 'project(Strikeloom VERSION 0.1.0)')).toBe('1.2.3');
    expect(projectVersion(undefined, () => 'project(Strikeloom VERSION 0.1.0)')).toBe('0.1.0');
    expect(projectVersion('', () => 'project(Strikeloom VERSION 0.1.0)')).toBe('0.1.0');
  });

  it('refuses a missing or malformed version rather than showing it', () => {
    expect(() => projectVersion(undefined, () => 'project(Strikeloom)')).toThrow(/missing or malformed/);
    expect(() => projectVersion('1.0; rm -rf', () => '')).toThrow(/malformed/);
  });

  it('is the one in this checkout', () => {
    expect(projectVersion(undefined)).toMatch(/^\d+\.\d+\.\d+$/);
  });
});
