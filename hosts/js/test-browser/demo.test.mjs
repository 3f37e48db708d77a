// The demo page in a real headless Chromium (Debian's, driven through
// puppeteer-core; nothing is downloaded): it loads, solves the product mix
// in its worker and shows the optimum and both reports, solves an integer
// model, solves a model typed into the grid of coefficients, and Stop ends
// a long integer search while the page stays responsive, showing the best
// integer solution found; every control has a name (axe-core finds nothing
// to report) and the keyboard focus stays put across Solve and Stop. The
// page is served from 127.0.0.1 only.
//
// ZSOLVER_CHROMIUM: the browser (default /usr/bin/chromium).
// ZSOLVER_DEMO_SCREENSHOT: where to save a screenshot after the product mix
// solve (default: the system's temporary folder).
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import puppeteer from 'puppeteer-core';

import { serve } from '../demo/serve.mjs';

const chromium = process.env.ZSOLVER_CHROMIUM ?? '/usr/bin/chromium';
const screenshot = process.env.ZSOLVER_DEMO_SCREENSHOT ?? join(tmpdir(), 'zsolver-demo.png');

let server;
let browser;
let page;
let profile;
const pageErrors = [];

before(async () => {
  server = await serve(0);
  profile = mkdtempSync(join(tmpdir(), 'zsolver-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: false, // the --headless flag above, exactly as given
    args,
    timeout: 60000,
  });
  page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 1200 });
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') pageErrors.push(m.text());
  });
  const url = `http://127.0.0.1:${server.address().port}/demo/`;
  await page.goto(url, { waitUntil: 'load', timeout: 30000 });
  await page.waitForFunction(() => document.getElementById('solve').getAttribute('aria-disabled') === 'false',
    { timeout: 30000 });
});

after(async () => {
  await browser?.close();
  server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

const text = (selector) => page.$eval(selector, (e) => e.textContent.trim());
const table = (id) => page.$$eval(`#${id} tbody tr`, (rows) =>
  rows.map((r) => [...r.cells].map((c) => c.textContent)));

async function solveExample(name) {
  await page.click(`#example-${name}`);
  await page.click('#solve');
  await page.waitForFunction(() => document.getElementById('solve').getAttribute('aria-disabled') === 'false' &&
    !/^Solving/.test(document.getElementById('progress').textContent), { timeout: 60000 });
}

const ariaDisabled = (id) => page.$eval(`#${id}`, (b) => b.getAttribute('aria-disabled'));
const focused = () => page.evaluate(() => document.activeElement?.id ?? '');

// axe-core's checks on the page as it stands: no violations (every control
// named, tables with headers, contrast, roles).
const axeSource = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
async function axeViolations() {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ path: axeSource });
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

describe('demo page', () => {
  test('solves the product mix and shows the optimum and both reports', async () => {
    await solveExample('product-mix');
    assert.match(await text('#progress'), /^Optimal after \d+ iterations/);
    assert.equal(await text('#objective'), 'Optimal: objective 21');
    assert.deepEqual(await table('answer'), [['x', '3'], ['y', '1.5']]);
    assert.deepEqual(await table('sensitivity-variables'), [
      ['x', '3', '0', '1', '3'],
      ['y', '1.5', '0', '6', '0.6666666667'],
    ]);
    assert.deepEqual(await table('sensitivity-constraints'), [
      ['machine', '0.75', '12', '12'],
      ['labour', '0.5', '6', '2'],
    ]);
    assert.deepEqual(await table('limits'), [
      ['x', '3', '0', '6', '3', '21'],
      ['y', '1.5', '0', '15', '1.5', '21'],
    ]);
    await page.screenshot({ path: screenshot, fullPage: true });
    assert.deepEqual(pageErrors, []);
  });

  test('solves an integer model: the workshop', async () => {
    await solveExample('workshop');
    assert.equal(await text('#objective'), 'Optimal: objective 3155');
    assert.deepEqual(await table('answer'), [['chairs', '29.5'], ['tables', '14'], ['shelves', '2']]);
  });

  test('Stop ends a long integer search and shows the best solution found', async () => {
    await page.click('#example-long');
    // By keyboard: Enter on Solve, Tab to Stop, Enter; the focus stays on
    // the button pressed.
    await page.focus('#solve');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => /subproblems/.test(document.getElementById('progress').textContent) &&
      Number(/(\d+) subproblems/.exec(document.getElementById('progress').textContent)?.[1]) > 400,
    { timeout: 30000 });
    // The main thread answers at once while the worker searches.
    const t0 = Date.now();
    await page.evaluate(() => document.getElementById('model').value.length);
    assert.ok(Date.now() - t0 < 1000, 'the page answered within a second');
    assert.equal(await focused(), 'solve');
    assert.equal(await ariaDisabled('solve'), 'true');
    assert.equal(await ariaDisabled('stop'), 'false');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'stop');
    const stoppedAt = Date.now();
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => /^Stopped after/.test(document.getElementById('progress').textContent),
      { timeout: 10000 });
    assert.ok(Date.now() - stoppedAt < 5000, 'Stop took effect within 5 s');
    assert.equal(await focused(), 'stop');
    assert.equal(await ariaDisabled('solve'), 'false');
    assert.equal(await ariaDisabled('stop'), 'true');
    assert.match(await text('#progress'), /the best integer solution found is shown\.$/);
    // The incumbent: 0-1 values worth the objective shown, no reports.
    assert.equal(await page.$eval('#results', (e) => e.hidden), false);
    assert.equal(await page.$eval('#reports', (e) => e.hidden), true);
    const shown = await text('#objective');
    assert.match(shown, /^Stopped: best integer solution found, objective \d+, bound [\d.]+, gap [\d.]+ % \(not proven optimal\)$/);
    const values = (await table('answer')).map(([, v]) => Number(v));
    assert.equal(values.length, 30);
    assert.ok(values.every((v) => v === 0 || v === 1), String(values));
    const worth = [22, 29, 55, 55, 52, 18, 51, 52, 40, 18, 29, 17, 50, 23, 33, 41, 24, 49, 22, 51, 34,
      50, 58, 26, 21, 52, 51, 55, 27, 38].reduce((t, k, j) => t + k * values[j], 0);
    assert.equal(Number(/objective (\d+)/.exec(shown)[1]), worth);
    assert.ok(worth <= 591);
    assert.deepEqual(pageErrors, []);
  });

  test('the grid of coefficients: the product mix, then an integer column', async () => {
    await page.click('#mode-grid');
    assert.equal(await page.$eval('#model', (e) => e.hidden), true);
    await page.click('#solve');
    await page.waitForFunction(() => /^Optimal/.test(document.getElementById('progress').textContent),
      { timeout: 30000 });
    assert.equal(await text('#objective'), 'Optimal: objective 21');
    assert.deepEqual(await table('answer'), [['x', '3'], ['y', '1.5']]);
    // Both variables integer: the optimum moves to (4, 0), 20.
    await page.$$eval('#grid input.integer', (boxes) => boxes.forEach((b) => { b.checked = true; }));
    await page.click('#solve');
    await page.waitForFunction(() => /objective 20$/.test(document.getElementById('objective').textContent) &&
      !document.getElementById('results').hidden, { timeout: 30000 });
    assert.deepEqual(await table('answer'), [['x', '4'], ['y', '0']]);
    // A third variable keeps what was typed; a bad cell is named.
    await page.$eval('#grid-cols', (e) => { e.value = '3'; e.dispatchEvent(new Event('change')); });
    assert.equal(await page.$$eval('#grid input.name', (n) => n.map((e) => e.value).join()), 'x,y,x3');
    await page.$eval('#grid input.c', (e) => { e.value = 'five'; });
    await page.click('#solve');
    assert.match(await text('#progress'), /objective, x: "five" is not a number/);
    await page.click('#mode-text');
  });

  test('axe-core finds no accessibility violation, in either mode and with results', async () => {
    await solveExample('product-mix');
    assert.deepEqual(await axeViolations(), []);
    await page.click('#mode-grid');
    assert.deepEqual(await axeViolations(), []);
    const unnamed = await page.$$eval('#grid input, #grid select', (controls) =>
      controls.filter((c) => !c.getAttribute('aria-label')).length);
    assert.equal(unnamed, 0);
    await page.click('#mode-text');
  });

  test('a malformed model is reported with its line', async () => {
    await page.$eval('#model', (e) => { e.value = 'max\n x + \nst\n c: x <= 1\nend'; });
    await page.click('#solve');
    await page.waitForFunction(() => document.getElementById('progress').classList.contains('error'),
      { timeout: 10000 });
    assert.match(await text('#progress'), /^line \d+: /);
    assert.equal(await ariaDisabled('solve'), 'false');
  });
});
