// The package as a user gets it: the tarball of `npm pack` (with its
// licence and type declarations) installed into a scratch project and used
// from Node; its declarations checked by `tsc --strict` on a consumer; and a
// page bundled with esbuild, without any option for node: modules, loaded
// in Chromium, where it solves.
//
// ZSOLVER_CHROMIUM: the browser (default /usr/bin/chromium).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';

import * as esbuild from 'esbuild';
import puppeteer from 'puppeteer-core';

import { serve } from '../demo/serve.mjs';

const packageDir = fileURLToPath(new URL('..', import.meta.url));
const bin = (name) => join(packageDir, 'node_modules', '.bin', name);
const chromium = process.env.ZSOLVER_CHROMIUM ?? '/usr/bin/chromium';

let scratch;
let project;
let tarball;

before(() => {
  scratch = mkdtempSync(join(tmpdir(), 'zsolver-package-'));
  const packed = JSON.parse(execFileSync('npm', ['pack', '--json', '--pack-destination', scratch],
    { cwd: packageDir, encoding: 'utf8' }));
  tarball = { file: join(scratch, packed[0].filename), files: packed[0].files.map((f) => f.path) };
  project = join(scratch, 'project');
  mkdirSync(project);
  writeFileSync(join(project, 'package.json'), JSON.stringify({ name: 'consumer', private: true, type: 'module' }));
  // The tarball has no dependencies: nothing is fetched.
  execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', tarball.file], { cwd: project, stdio: 'ignore' });
});

after(() => {
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

const productMix = `{ a: [[6, 4], [1, 2]], b: [24, 6], c: [5, 4], relations: ['<=', '<='] }`;

describe('the packed tarball', () => {
  test('holds the module, the wasm, the declarations and the licence', () => {
    for (const f of ['package.json', 'LICENSE', 'index.d.ts', 'lp.d.ts', 'src/index.mjs', 'src/lp.mjs',
      'dist/zsolver.mjs', 'dist/zsolver.wasm']) {
      assert.ok(tarball.files.includes(f), `${f} in ${tarball.files}`);
    }
    assert.ok(!tarball.files.some((f) => f.startsWith('test') || f.startsWith('demo')), String(tarball.files));
    const manifest = JSON.parse(readFileSync(join(project, 'node_modules/zsolver/package.json'), 'utf8'));
    assert.equal(manifest.license, 'MIT');
    assert.equal(readFileSync(join(project, 'node_modules/zsolver/LICENSE'), 'utf8'),
      readFileSync(join(packageDir, '../../LICENSE'), 'utf8'));
  });

  test('installed into a scratch project, it solves from Node', () => {
    writeFileSync(join(project, 'node.mjs'), `
import { loadZSolver, resultName } from 'zsolver';
import { parseLp } from 'zsolver/lp';
const zs = await loadZSolver();
const s = zs.create();
s.setModel(${productMix});
const r = s.solve();
const t = zs.create();
t.setModel(parseLp('max\\n z: x + y\\nst\\n c: x + y <= 4\\nbounds\\n x <= 1\\ngenerals\\n x\\nend').model);
t.solve();
console.log(JSON.stringify([resultName(r), s.optimalValue, s.outcome.proven, t.optimalValue]));
`);
    const out = JSON.parse(execFileSync('node', ['node.mjs'], { cwd: project, encoding: 'utf8' }));
    assert.equal(out[0], 'Optimal');
    assert.ok(Math.abs(out[1] - 21) < 1e-9);
    assert.equal(out[2], true);
    assert.equal(out[3], 4);
  });

  test('its declarations pass tsc --strict on a consumer', () => {
    writeFileSync(join(project, 'tsconfig.json'), JSON.stringify({
      compilerOptions: { strict: true, noEmit: true, module: 'nodenext', moduleResolution: 'nodenext',
        target: 'es2022', lib: ['es2022', 'dom'], types: [] },
      files: ['consumer.ts'],
    }));
    writeFileSync(join(project, 'consumer.ts'), `
import { loadZSolver, Result, resultName, type Model, type Outcome } from 'zsolver';
import { parseLp, LpError } from 'zsolver/lp';

const model: Model = { a: [[6, 4], [1, 2]], b: [24, 6], c: [5, 4], relations: ['<=', '<='],
  integers: [0], upper: { 1: 3 }, sense: 'Maximize' };
export async function main(signal: AbortSignal): Promise<number | null> {
  const zs = await loadZSolver({ wasmUrl: new URL('zsolver.wasm', 'file:///x/') });
  const s = zs.create();
  s.setModel(model);
  s.setPublicSetting({ maxTimeSeconds: 2, stepEachPass: true });
  const r: number = s.solve();
  if (r === Result.Optimal) console.log(resultName(r), s.solution.map((v) => v.toFixed(2)));
  const outcome: Outcome = await s.run({ signal, onProgress: (p) => console.log(p.subproblems) });
  const lp = parseLp('max\\n z: x\\nst\\n c: x <= 1\\nend');
  s.setModel(lp.model);
  try { parseLp('nonsense'); } catch (e) { if (e instanceof LpError) console.log(e.line); }
  // @ts-expect-error: a sense is a word or 1, 2, 3
  s.setModel({ a: [[1]], c: [1], sense: 7 });
  // @ts-expect-error: outcome is read-only
  s.outcome = null;
  s.release();
  return outcome.objective;
}
`);
    try {
      execFileSync(bin('tsc'), ['-p', project], { cwd: project, encoding: 'utf8' });
    } catch (e) {
      assert.fail(`tsc --strict failed:\n${e.stdout}${e.stderr}`);
    }
  });
});

describe('a page bundled with esbuild', () => {
  let server;
  let browser;

  after(async () => {
    await browser?.close();
    server?.close();
  });

  test('builds without node: externals and solves in Chromium', async () => {
    const out = join(scratch, 'site');
    mkdirSync(out);
    writeFileSync(join(project, 'page.mjs'), `
import { loadZSolver, Result } from 'zsolver';
import wasmUrl from 'zsolver/zsolver.wasm';
const zs = await loadZSolver({ wasmUrl });
const s = zs.create();
s.setModel(${productMix});
const r = s.solve();
document.body.dataset.answer = JSON.stringify([r === Result.Optimal, s.optimalValue]);
`);
    const built = await esbuild.build({
      entryPoints: [join(project, 'page.mjs')],
      bundle: true,
      format: 'esm',
      platform: 'browser',
      outdir: out,
      loader: { '.wasm': 'file' },
      absWorkingDir: project,
      logLevel: 'silent',
    });
    assert.deepEqual(built.errors, []);
    assert.deepEqual(built.warnings.map((w) => w.text), []);
    const bundle = readFileSync(join(out, 'page.js'), 'utf8');
    assert.ok(!/from\s*["']node:|import\(["']node:/.test(bundle), 'the bundle imports node: modules');
    assert.ok(readdirSync(out).some((f) => f.endsWith('.wasm')), 'esbuild copied the wasm');
    writeFileSync(join(out, 'index.html'),
      '<!doctype html><html lang="en"><title>bundle</title><script type="module" src="page.js"></script></html>');

    server = await serve(0, out);
    const profile = join(scratch, 'chromium');
    const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({ executablePath: chromium, headless: false, args, timeout: 60000 });
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'load', timeout: 30000 });
    await page.waitForFunction(() => document.body.dataset.answer !== undefined, { timeout: 30000 });
    const [optimal, value] = JSON.parse(await page.evaluate(() => document.body.dataset.answer));
    assert.deepEqual(errors, []);
    assert.equal(optimal, true);
    assert.ok(Math.abs(value - 21) < 1e-9);
  });
});
