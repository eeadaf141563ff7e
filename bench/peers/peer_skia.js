#!/usr/bin/env node
// A command file drawn with Skia through @napi-rs/canvas under node: shapes
// with anti-aliasing off (the context's "antialias" setting), round pens,
// text anti-aliased from the font files the native peers' reader resolves
// (peer_faces writes them), the face's own first and its fallback after it.
// Node cannot use the C reader, so the file is read here the same way: one
// command a line, fields split by spaces, the text field the rest of the
// line, GBK texts; bad lines skipped without a message.
//   node peer_skia.js --faces FACES.tsv [--no-save] FILE
// @napi-rs/canvas is found through NODE_PATH (bench/native_peers.sh installs it).
"use strict";
const fs = require("fs");
const { createCanvas, GlobalFonts } = require("@napi-rs/canvas");

let skipSave = false;
let facesFile = null;
let commandFile = null;
for (let i = 2; i < process.argv.length; ++i) {
    const arg = process.argv[i];
    if (arg === "--no-save") skipSave = true;
    else if (arg === "--faces" && i + 1 < process.argv.length) facesFile = process.argv[++i];
    else if (commandFile === null) commandFile = arg;
    else facesFile = null;
}
if (facesFile === null || commandFile === null) {
    process.stderr.write("usage: node peer_skia.js --faces FACES.tsv [--no-save] FILE\n");
    process.exit(2);
}

// Face name -> { family list for ctx.font, ascender and height in ems }.
const faces = new Map();
const registered = new Map();
function family(file) {
    let name = registered.get(file);
    if (name === undefined) {
        name = "peer" + registered.size;
        GlobalFonts.registerFromPath(file, name);
        registered.set(file, name);
    }
    return name;
}
for (const line of fs.readFileSync(facesFile, "utf8").split("\n")) {
    if (!line) continue;
    const [name, file, , fallback, , ascender, height] = line.split("\t");
    const families = file === fallback ? family(file) : family(file) + ", " + family(fallback);
    faces.set(name, { families, ascender: Number(ascender), height: Number(height) });
}

const STYLES = [0xffff, 0xcccc, 0xfe38, 0xfff0];
const data = fs.readFileSync(commandFile);
const utf8 = data.length >= 3 && data[0] === 0xef && data[1] === 0xbb && data[2] === 0xbf;
const decoder = new TextDecoder(utf8 ? "utf-8" : "gb18030");

let canvas = null;
let ctx = null;
let width = 0;
let height = 0;
let drawn = false;
let state;
function reset() {
    state = { colour: 0xfcfcfc, fill: 0xfcfcfc, background: 0, width: 1, pattern: 0xffff, font: 16, face: "", x: 0, y: 0 };
}
reset();

function css(c) {
    return "#" + c.toString(16).padStart(6, "0");
}

// The 16-bit style as on and off lengths from its top bit, rotated to start on a run of ones.
function dashes(pattern) {
    if (pattern === 0xffff) return [[], 0];
    let p = pattern;
    let shift = 0;
    while (!(p & 0x8000) || p & 1) {
        p = ((p << 1) | (p >> 15)) & 0xffff;
        ++shift;
    }
    const lengths = [];
    let bit = 15;
    while (bit >= 0) {
        const on = (p >> bit) & 1;
        let run = 0;
        while (bit >= 0 && ((p >> bit) & 1) === on) {
            ++run;
            --bit;
        }
        lengths.push(run);
    }
    return [lengths, shift];
}

function stroke(styled) {
    ctx.strokeStyle = css(state.colour);
    ctx.lineWidth = state.width;
    if (styled && state.pattern !== 0xffff) {
        if (state.pattern === 0) {
            ctx.beginPath();
            return;
        }
        const [lengths, offset] = dashes(state.pattern);
        ctx.setLineDash(lengths);
        ctx.lineDashOffset = offset;
        ctx.stroke();
        ctx.setLineDash([]);
    } else {
        ctx.stroke();
    }
}

function fillPath(rule) {
    ctx.fillStyle = css(state.fill);
    ctx.fill(rule);
}

// Skia's angles run clockwise on screen; the file's counter-clockwise.
function sweep(d1, d2) {
    if (d2 - d1 >= 360) return [0, 360];
    const from = ((d1 % 360) + 360) % 360;
    const to = ((d2 % 360) + 360) % 360;
    if (from === to) return null;
    return [from, to > from ? to - from : to + 360 - from];
}
function ellipticalArc(x, y, xr, yr, start, length) {
    ctx.ellipse(x, y, xr || 0.5, yr || 0.5, 0, (-start * Math.PI) / 180, (-(start + length) * Math.PI) / 180, true);
}

function pixels() {
    return ctx.getImageData(0, 0, width, height);
}
// Fills in a row share one copy of the pixels, put back before anything else draws.
let filled = null;
function putBack() {
    if (filled !== null) ctx.putImageData(filled, 0, 0);
    filled = null;
}
function floodFill(x, y, from, to) {
    const image = filled || pixels();
    filled = image;
    const words = new Uint32Array(image.data.buffer);
    // ImageData is R G B A in memory: the colour as a little-endian word.
    const word = (c) => (0xff000000 | ((c & 0xff) << 16) | (c & 0xff00) | ((c >> 16) & 0xff)) >>> 0;
    const old = word(from);
    if (words[y * width + x] !== old) return;
    const colour = word(to);
    const stack = [x, y];
    while (stack.length) {
        const sy = stack.pop();
        const sx = stack.pop();
        const row = sy * width;
        if (words[row + sx] !== old) continue;
        let left = sx;
        let right = sx;
        while (left > 0 && words[row + left - 1] === old) --left;
        while (right + 1 < width && words[row + right + 1] === old) ++right;
        words.fill(colour, row + left, row + right + 1);
        for (const ny of [sy - 1, sy + 1]) {
            if (ny < 0 || ny >= height) continue;
            const next = ny * width;
            for (let i = left; i <= right; ) {
                while (i <= right && words[next + i] !== old) ++i;
                if (i > right) break;
                stack.push(i, ny);
                while (i <= right && words[next + i] === old) ++i;
            }
        }
    }
}
function recolour(from, to) {
    const image = pixels();
    const d = image.data;
    for (let i = 0; i < d.length; i += 4) {
        if (((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]) === from) {
            d[i] = to >> 16;
            d[i + 1] = (to >> 8) & 255;
            d[i + 2] = to & 255;
        }
    }
    ctx.putImageData(image, 0, 0);
}

function face() {
    return faces.get(state.face) || faces.get("");
}

const TEXT_FIELDS = { setfont: 2, outtextxy: 2, saveimg: 0 };
// The commands that neither draw through Skia nor read its pixels.
const KEEPS_PIXELS = new Set([
    "fill",
    "floodfillsurface",
    "setcolor",
    "setfillcolor",
    "setlinewidth",
    "setlinestyle",
    "setfont",
    "moveto",
    "moverel",
    "settextjustify",
]);

function replayLine(line) {
    let at = 0;
    while (at < line.length && line[at] === 0x20) ++at;
    if (at === line.length || line[at] === 0x23) return;
    let end = at;
    while (end < line.length && line[end] !== 0x20) ++end;
    const word = line.toString("latin1", at, end);
    const textFields = TEXT_FIELDS[word];
    const v = [];
    let p = end;
    let text = null;
    for (;;) {
        if (textFields !== undefined && v.length === textFields) {
            if (p >= line.length || line[p] !== 0x20) return;
            text = line.subarray(p + 1);
            break;
        }
        while (p < line.length && line[p] === 0x20) ++p;
        if (p === line.length) break;
        let negative = false;
        if (line[p] === 0x2d) {
            negative = true;
            ++p;
        }
        let n = 0;
        const start = p;
        while (p < line.length && line[p] >= 0x30 && line[p] <= 0x39) n = n * 10 + line[p++] - 0x30;
        if (p === start || (p < line.length && line[p] !== 0x20)) return;
        v.push(negative ? -n : n);
    }
    if (ctx === null && word !== "initgraph") return;
    if (!KEEPS_PIXELS.has(word)) putBack();
    replay(word, v, text);
}

function replay(word, v, text) {
    let s;
    switch (word) {
        case "initgraph":
            if (v.length !== 2 || v[0] < 1 || v[1] < 1) return;
            width = v[0];
            height = v[1];
            canvas = createCanvas(width, height);
            ctx = canvas.getContext("2d");
            ctx.fillStyle = "#000000";
            ctx.fillRect(0, 0, width, height);
            // Pixel (x, y) is the square centred on the point (x, y).
            ctx.translate(0.5, 0.5);
            ctx.antialias = "none";
            ctx.lineCap = "round";
            ctx.lineJoin = "round";
            ctx.textBaseline = "alphabetic";
            drawn = false;
            reset();
            return;
        case "setbkcolor":
            if (!drawn) {
                ctx.fillStyle = css(v[0]);
                ctx.fillRect(-0.5, -0.5, width, height);
            } else {
                recolour(state.background, v[0]);
            }
            state.background = v[0];
            return;
        case "setcolor":
            state.colour = v[0];
            return;
        case "setfillcolor":
            state.fill = v[0];
            return;
        case "setlinewidth":
            if (v[0] >= 1) state.width = v[0];
            return;
        case "setlinestyle":
            if (v.length !== 3 || v[0] < 0 || v[0] > 4 || v[2] < 1) return;
            state.pattern = v[0] === 4 ? v[1] : STYLES[v[0]];
            state.width = v[2];
            return;
        case "cleardevice":
            ctx.fillStyle = css(state.background);
            ctx.fillRect(-0.5, -0.5, width, height);
            state.x = state.y = 0;
            return;
        case "moveto":
            state.x = v[0];
            state.y = v[1];
            return;
        case "moverel":
            state.x += v[0];
            state.y += v[1];
            return;
        case "line":
        case "lineto":
        case "linerel": {
            let [x1, y1, x2, y2] = v;
            if (word !== "line") {
                const nx = word === "lineto" ? v[0] : state.x + v[0];
                const ny = word === "lineto" ? v[1] : state.y + v[1];
                [x1, y1, x2, y2] = [state.x, state.y, nx, ny];
                state.x = nx;
                state.y = ny;
            }
            ctx.beginPath();
            ctx.moveTo(x1, y1);
            ctx.lineTo(x2, y2);
            stroke(true);
            break;
        }
        case "putpixel":
            ctx.fillStyle = css(v[2]);
            ctx.fillRect(v[0] - 0.5, v[1] - 0.5, 1, 1);
            break;
        case "rectangle":
            ctx.beginPath();
            ctx.rect(Math.min(v[0], v[2]), Math.min(v[1], v[3]), Math.abs(v[2] - v[0]), Math.abs(v[3] - v[1]));
            stroke(true);
            break;
        case "bar":
            ctx.fillStyle = css(state.fill);
            ctx.fillRect(
                Math.min(v[0], v[2]) - 0.5,
                Math.min(v[1], v[3]) - 0.5,
                Math.abs(v[2] - v[0]) + 1,
                Math.abs(v[3] - v[1]) + 1,
            );
            break;
        case "drawpoly":
        case "fillpoly": {
            const n = v[0];
            if (!(n >= 1) || v.length !== 2 * n + 1) return;
            ctx.beginPath();
            ctx.moveTo(v[1], v[2]);
            for (let i = 1; i < n; ++i) ctx.lineTo(v[2 * i + 1], v[2 * i + 2]);
            if (word === "fillpoly") {
                ctx.closePath();
                fillPath("evenodd");
            }
            stroke(true);
            break;
        }
        case "circle":
            ctx.beginPath();
            ctx.arc(v[0], v[1], v[2], 0, 2 * Math.PI);
            stroke(false);
            break;
        case "arc":
        case "ellipse": {
            const r = word === "arc" ? [v[4], v[4]] : [v[4], v[5]];
            if (!(s = sweep(v[2], v[3]))) return;
            ctx.beginPath();
            ellipticalArc(v[0], v[1], r[0], r[1], s[0], s[1]);
            stroke(false);
            break;
        }
        case "fillellipse":
            ctx.beginPath();
            ellipticalArc(v[0], v[1], v[2], v[3], 0, 360);
            ctx.closePath();
            fillPath("nonzero");
            stroke(false);
            break;
        case "sector":
        case "pieslice": {
            const r = word === "pieslice" ? [v[4], v[4]] : [v[4], v[5]];
            if (!(s = sweep(v[2], v[3]))) return;
            ctx.beginPath();
            if (s[1] < 360) ctx.moveTo(v[0], v[1]);
            ellipticalArc(v[0], v[1], r[0], r[1], s[0], s[1]);
            ctx.closePath();
            fillPath("nonzero");
            stroke(false);
            break;
        }
        case "fill":
        case "floodfillsurface": {
            const to = word === "fill" ? v[3] : state.fill;
            if (v[0] < 0 || v[1] < 0 || v[0] >= width || v[1] >= height || v[2] === to) return;
            floodFill(v[0], v[1], v[2], to);
            break;
        }
        case "setfont":
            if (v[0] < 1 || v[0] > 2048) return;
            state.font = v[0];
            state.face = decoder.decode(text);
            return;
        case "outtextxy": {
            if (text.length === 0) return;
            const f = face();
            const em = state.font / f.height;
            ctx.antialias = "default";
            ctx.font = em.toFixed(3) + "px " + f.families;
            ctx.fillStyle = css(state.colour);
            ctx.fillText(decoder.decode(text), v[0] - 0.5, v[1] + Math.ceil(f.ascender * em) - 0.5);
            ctx.antialias = "none";
            break;
        }
        case "saveimg":
            if (skipSave || text.length === 0) return;
            // encode() draws what Skia has deferred, then compresses.
            fs.writeFileSync(text.toString("latin1"), canvas.toBuffer("image/png"));
            return;
        default:
            return;
    }
    drawn = true;
}

let start = data.length >= 3 && utf8 ? 3 : 0;
while (start < data.length) {
    let end = data.indexOf(0x0a, start);
    if (end < 0) end = data.length;
    let last = end;
    if (last > start && data[last - 1] === 0x0d) --last;
    replayLine(data.subarray(start, last));
    start = end + 1;
}
// Skia records drawing and renders it only when pixels are wanted: reading
// one makes it draw everything before the process ends, save or no save.
if (ctx !== null) {
    putBack();
    ctx.getImageData(0, 0, 1, 1);
}
