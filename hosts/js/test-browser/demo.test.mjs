// The demo page in a real headless Chromium (Debian's, driven through
// puppeteer-core; nothing is downloaded): it loads, solves the product mix
// in its worker and shows the optimum and both reports, solves an integer
// model, solves a model typed into the grid of coefficients, and Stop ends
// a long integer search while the page stays responsive. The page is served from 127.0.0.1 only.
//
// ZSOLVER_CHROMIUM: the browser (default /usr/bin/chromium).
// ZSOLVER_DEMO_SCREENSHOT: where to save a screenshot after the product mix
// solve (default: the system's temporary folder).
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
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
  await page.waitForFunction(() => !document.getElementById('solve').disabled, { timeout: 30000 });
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
  await page.waitForFunction(() => document.getElementById('solve').disabled === false &&
    !/^Solving/.test(document.getElementById('progress').textContent), { timeout: 60000 });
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

  test('Stop ends a long integer search and the page stays responsive', async () => {
    await page.click('#example-long');
    await page.click('#solve');
    await page.waitForFunction(() => /subproblems/.test(document.getElementById('progress').textContent) &&
      Number(/(\d+) subproblems/.exec(document.getElementById('progress').textContent)?.[1]) > 50,
    { timeout: 30000 });
    // The main thread answers at once while the worker searches.
    const t0 = Date.now();
    await page.evaluate(() => document.getElementById('model').value.length);
    assert.ok(Date.now() - t0 < 1000, 'the page answered within a second');
    assert.equal(await page.$eval('#stop', (b) => b.disabled), false);
    const stoppedAt = Date.now();
    await page.click('#stop');
    await page.waitForFunction(() => /^Stopped after/.test(document.getElementById('progress').textContent),
      { timeout: 10000 });
    assert.ok(Date.now() - stoppedAt < 5000, 'Stop took effect within 5 s');
    assert.equal(await page.$eval('#solve', (b) => b.disabled), false);
    assert.equal(await page.$eval('#results', (e) => e.hidden), true);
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

  test('a malformed model is reported with its line', async () => {
    await page.$eval('#model', (e) => { e.value = 'max\n x + \nst\n c: x <= 1\nend'; });
    await page.click('#solve');
    await page.waitForFunction(() => document.getElementById('progress').classList.contains('error'),
      { timeout: 10000 });
    assert.match(await text('#progress'), /^line \d+: /);
    assert.equal(await page.$eval('#solve', (b) => b.disabled), false);
  });
});
