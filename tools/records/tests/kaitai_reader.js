// SPDX-License-Identifier: Apache-2.0
// Compiles a Kaitai Struct description (the .ksy as JSON) with the Kaitai
// compiler, reads a record file with the parser it makes and the Kaitai
// runtime, and compares every field with decode's JSON of the same file:
// numbers, text, list entries below and past their counts, union arms and
// the bytes after them, padding.
// Usage: node kaitai_reader.js KSY_JSON TYPE RECORDS DECODE_JSON WORK_DIR
// (the compiler and the runtime found through NODE_PATH). TYPE is the
// record's type in the description, or "" for the description's own
// top-level `records` list.
'use strict';
const fs = require('fs');
const path = require('path');
const compiler = require('kaitai-struct-compiler');
const KaitaiStream = require('kaitai-struct/KaitaiStream');

// The runtime's (0.11.0) signed 64-bit reads are 2^32 off for a negative
// value whose low word's top bit is clear: the test reads them through
// BigInt instead, rounded once to a double, as the runtime means to.
for (const [name, little] of [['readS8le', true], ['readS8be', false]]) {
    KaitaiStream.prototype[name] = function () {
        const bytes = this.readBytes(8);
        return Number(new DataView(bytes.buffer, bytes.byteOffset, 8).getBigInt64(0, little));
    };
}

const [ksyPath, typeName, recordsPath, decodePath, workDir] = process.argv.slice(2);
const ksy = JSON.parse(fs.readFileSync(ksyPath, 'utf8'));
const decoded = JSON.parse(fs.readFileSync(decodePath, 'utf8'));

const camel = (id) => id.split('_').filter((w) => w !== '')
    .map((w, i) => (i === 0 ? w : w[0].toUpperCase() + w.slice(1))).join('');
const pascal = (id) => { const c = camel(id); return c[0].toUpperCase() + c.slice(1); };

let failures = 0;
function fail(where, what) {
    if (failures++ < 20) console.error(`${where}: ${what}`);
}

// decode's text: its string's UTF-8, or where it is not UTF-8 the bytes
// beside it (NAME_bytes) with \xHH and \\ escapes.
function textBytes(value, escaped) {
    if (escaped === undefined) return Buffer.from(value, 'utf8');
    const s = escaped, out = [];
    for (let i = 0; i < s.length; ++i) {
        if (s[i] !== '\\') { out.push(s.charCodeAt(i)); continue; }
        if (s[i + 1] === '\\') { out.push(0x5c); ++i; continue; }
        out.push(parseInt(s.substr(i + 2, 2), 16));
        i += 3;
    }
    return Buffer.from(out);
}
const hex = (bytes) => Buffer.from(bytes).toString('hex');
const allZero = (bytes) => bytes.every((b) => b === 0);
const intType = (t) => typeof t === 'string' && /^[us][1248]$/.test(t);

// A number of decode's JSON (a number, "0x..." bits, or a signed value's
// decimal text) as the runtime reads it: a double, rounded once.
function sameNumber(type, kaitai, json) {
    if (typeof json === 'string') {
        let bits = BigInt(json);
        if (type[0] === 's') bits = BigInt.asIntN(8 * Number(type[1]), bits);
        return Number(bits) === kaitai;
    }
    return json === kaitai;
}

// decode writes an enum's value by its name where it has one: the name the
// description's enum gives the value kaitai read.
function sameEnumValue(entry, kaitai, json) {
    if (typeof json !== 'string' || /^(0x|-?[0-9])/.test(json)) return sameNumber(entry.type, kaitai, json);
    return ksy.enums[entry.enum][kaitai] === json;
}

function readEntry(type, bytes, at) {
    const view = new DataView(bytes.buffer, bytes.byteOffset + at);
    const little = ksy.meta.endian === 'le';
    const width = Number(type[1]);
    if (width === 8) {
        const v = type[0] === 's' ? view.getBigInt64(0, little) : view.getBigUint64(0, little);
        return Number(v);
    }
    return view[`get${type[0] === 's' ? 'Int' : 'Uint'}${8 * width}`](0, little);
}

function compareValue(entry, kaitai, json, where) {
    if (intType(entry.type) && entry.enum !== undefined) {
        if (!sameEnumValue(entry, kaitai, json)) fail(where, `kaitai ${kaitai}, decode ${JSON.stringify(json)}`);
    } else if (intType(entry.type)) {
        if (!sameNumber(entry.type, kaitai, json)) fail(where, `kaitai ${kaitai}, decode ${JSON.stringify(json)}`);
    } else if (ksy.types[entry.type] !== undefined) {
        compareType(entry.type, kaitai, json, where);
    } else {
        fail(where, `no reading for ${JSON.stringify(entry)}`);
    }
}

function compareType(name, obj, json, where) {
    const seq = ksy.types[name].seq;
    const ids = new Set(seq.map((e) => e.id));
    for (const e of seq)
        if (e.type === 'strz' || e.type === 'str') ids.add(`${e.id}_bytes`).add(`${e.id}_after`);
    for (const key of Object.keys(json))
        if (!ids.has(key) && key !== 'uuid') fail(`${where}.${key}`, 'in decode, not in the description');
    for (let k = 0; k < seq.length; ++k) {
        const e = seq[k], at = `${where}.${e.id}`, v = obj[camel(e.id)], j = json[e.id];
        if (e.id.endsWith('_after') || e.id.endsWith('_unused')) continue;  // with their field
        if (e.repeat === 'expr') {
            if (!Array.isArray(j)) { fail(at, 'not a list in decode'); continue; }
            const after = seq[k + 1] !== undefined && seq[k + 1].id === `${e.id}_after`
                ? obj[camel(seq[k + 1].id)] : null;
            const used = v.length;
            for (let i = 0; i < Math.min(used, j.length); ++i) compareValue(e, v[i], j[i], `${at}[${i}]`);
            if (after === null) {
                // A list without a count: every entry.
                if (j.length !== used) fail(at, `decode shows ${j.length} of ${used}`);
                continue;
            }
            if (j.length !== used) fail(at, `decode shows ${j.length} entries, the count ${used}`);
            const past = json[`${e.id}_after`] || [];
            const cap = /: (\d+)\)$/.exec(e['repeat-expr']);
            if (cap === null) { fail(at, `no capacity in ${e['repeat-expr']}`); continue; }
            const capacity = Number(cap[1]);
            const width = capacity === used ? 0 : after.length / (capacity - used);
            // Past the count: decode shows up to the last non-zero entry.
            let last = 0;
            for (let i = 0; i < capacity - used; ++i)
                if (!allZero(after.subarray(i * width, (i + 1) * width))) last = i + 1;
            if (past.length !== last) fail(at, `decode shows ${past.length} entries past the count, kaitai's bytes ${last}`);
            if (intType(e.type))
                for (let i = 0; i < Math.min(last, past.length); ++i)
                    if (!sameNumber(e.type, readEntry(e.type, after, i * width), past[i]))
                        fail(`${at}[${used + i}]`, `past the count: kaitai ${readEntry(e.type, after, i * width)}, decode ${past[i]}`);
        } else if (e.type !== null && typeof e.type === 'object') {
            // A union: an arm, or bytes where the selector picks none.
            const unused = obj[camel(`${e.id}_unused`)];
            const arms = Object.keys(j).filter((key) => key !== 'unused');
            if (v instanceof Uint8Array) {
                if (arms.length !== 0) fail(at, `decode has arm ${arms}, kaitai none`);
            } else {
                const arm = e.type.cases[Object.keys(e.type.cases).find(
                    (c) => obj[camel(e.type['switch-on'])] === ksyEnumValue(c))];
                if (arms.length !== 1) fail(at, `decode has arms ${arms}`);
                else compareType(arm, v, j[arms[0]], `${at}.${arms[0]}`);
            }
            if (allZero(unused) ? j.unused !== undefined : j.unused !== hex(unused))
                fail(`${at}.unused`, `kaitai ${hex(unused)}, decode ${j.unused}`);
        } else if (e.type === 'strz' || e.type === 'str') {
            // The bytes decode gives, through the runtime's UTF-8 decoder,
            // give the runtime's text.
            if (typeof j !== 'string') { fail(at, `decode's text is not a string: ${JSON.stringify(j)}`); continue; }
            const bytes = textBytes(j, json[`${e.id}_bytes`]);
            if (e.type === 'strz' && bytes.indexOf(0) >= 0) fail(at, 'decode\'s name runs past its zero');
            const text = new TextDecoder('utf-8').decode(bytes);
            if (text !== v) fail(at, `kaitai ${JSON.stringify(v)}, decode's bytes ${hex(bytes)}`);
            // decode's string is the same text, U+FFFD where the runtime's has it.
            if (j !== v) fail(at, `kaitai ${JSON.stringify(v)}, decode ${JSON.stringify(j)}`);
        } else if (e.type === undefined) {
            // Padding: decode shows it only when not zero.
            if (allZero(v) ? j !== undefined : j !== hex(v)) fail(at, `kaitai ${hex(v)}, decode ${j}`);
        } else {
            compareValue(e, v, j, at);
        }
    }
}

function ksyEnumValue(text) {
    const [enumName, valueName] = text.split('::');
    for (const [value, name] of Object.entries(ksy.enums[enumName]))
        if (name === valueName) return Number(value);
    throw new Error(`no ${text}`);
}

compiler.compile('javascript', ksy, null, false).then((files) => {
    for (const [file, code] of Object.entries(files)) fs.writeFileSync(path.join(workDir, file), code);
    const Top = require(path.resolve(workDir, `${pascal(ksy.meta.id)}.js`))[pascal(ksy.meta.id)];
    const bytes = fs.readFileSync(recordsPath);
    let records;
    if (typeName === '') {
        records = new Top(new KaitaiStream(bytes)).records;
    } else {
        records = [];
        const stream = new KaitaiStream(bytes);
        while (!stream.isEof()) records.push(new Top[pascal(typeName)](stream));
    }
    const recordType = typeName !== '' ? typeName : ksy.seq[0].type;
    if (records.length !== decoded.length) fail(recordsPath, `kaitai ${records.length} records, decode ${decoded.length}`);
    for (let i = 0; i < Math.min(records.length, decoded.length); ++i)
        compareType(recordType, records[i], decoded[i], `record ${i}`);
    if (failures !== 0) {
        console.error(`${recordsPath}: ${failures} fields differ`);
        process.exit(1);
    }
    console.log(`${recordsPath}: ${records.length} records of ${recordType} agree`);
}).catch((error) => {
    console.error('kaitai:', error);
    process.exit(1);
});
