#!/usr/bin/env node
// Validates every .gltf and .glb under the given folders with the Khronos glTF validator
// (the npm package gltf-validator, installed by the launcher into tools/npm/):
//   node tools/check-gltf.js [--validator DIR] FOLDER...
// Prints each file's errors and warnings; exits 1 when any file has an error (or cannot be
// read), 2 on bad usage, 0 otherwise. Warnings are shown but do not fail the check.
'use strict';
const fs = require('fs');
const path = require('path');

function usage(message) {
  console.error(`check-gltf: ${message}`);
  console.error('usage: node tools/check-gltf.js [--validator DIR] FOLDER...');
  process.exit(2);
}

const args = process.argv.slice(2);
let validatorDir = path.join(__dirname, 'npm', 'node_modules', 'gltf-validator');
const folders = [];
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--validator') {
    if (i + 1 >= args.length) usage('--validator needs a folder');
    validatorDir = path.resolve(args[++i]);
  } else {
    folders.push(args[i]);
  }
}
if (folders.length === 0) usage('no folder given');

let validator;
try {
  validator = require(validatorDir);
} catch (error) {
  console.error(`check-gltf: the glTF validator is not installed at ${validatorDir} ` +
                '(./kumbaring test installs it from tools/packages/npm.txt)');
  process.exit(1);
}

function modelFiles(folder) {
  const found = [];
  for (const entry of fs.readdirSync(folder, {withFileTypes: true})) {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) found.push(...modelFiles(full));
    else if (/\.(gltf|glb)$/i.test(entry.name)) found.push(full);
  }
  return found;
}

// A model's external buffers and images resolve next to it and may not leave its folder.
function externalResource(file) {
  const base = path.dirname(path.resolve(file));
  return (uri) => new Promise((resolve, reject) => {
    const target = path.resolve(base, decodeURIComponent(uri));
    if (target !== base && !target.startsWith(base + path.sep)) {
      reject(`${uri} lies outside the model's folder`);
      return;
    }
    fs.readFile(target, (error, data) => (error ? reject(error.toString()) : resolve(data)));
  });
}

async function main() {
  const files = [];
  for (const folder of folders) {
    if (!fs.existsSync(folder) || !fs.statSync(folder).isDirectory()) usage(`${folder} is not a folder`);
    files.push(...modelFiles(folder));
  }
  files.sort();
  const severities = ['error', 'warning', 'info', 'hint'];
  let failed = 0;
  for (const file of files) {
    let report;
    try {
      report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
        uri: path.basename(file),
        maxIssues: 100,
        externalResourceFunction: externalResource(file),
      });
    } catch (error) {
      console.log(`${file}: cannot be validated: ${error}`);
      ++failed;
      continue;
    }
    const issues = report.issues;
    for (const message of issues.messages) {
      if (message.severity > 1) continue;
      console.log(`${file}: ${severities[message.severity]} ${message.code} at ${message.pointer || '/'}: ${message.message}`);
    }
    if (issues.numErrors > 0) ++failed;
    else console.log(`${file}: ok (${issues.numWarnings} warnings)`);
  }
  console.log(`check-gltf: ${files.length} models checked, ${failed} with errors`);
  if (files.length === 0) {
    console.log('check-gltf: no .gltf or .glb file found');
    process.exit(1);
  }
  process.exit(failed > 0 ? 1 : 0);
}

main();
