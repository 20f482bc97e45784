"use strict";
// The service's front page: a control for each parameter of the service's
// option table (embedded in the page as JSON), the page's state kept in its
// address as the picture's own query, a preview of the picture and its link
// in the forms people paste. Whatever the page shows goes in as text
// (textContent, value), never as markup; the service's CSP allows this file
// and nothing inline.
(() => {
  const table = JSON.parse(document.getElementById("table").textContent);
  const typingPause = 250; // ms after the last key before the preview follows
  const fields = [...table.position.map((field) => ({ ...field, kind: "position" })), ...table.options];
  const byName = new Map(fields.map((field) => [field.name, field]));
  const state = new Map(); // name -> text, for what differs from its default
  const controls = new Map(); // name -> { show(text), problem }
  const preview = document.getElementById("preview");
  const links = [];
  let typing = 0;

  const hexColour = /^#?([0-9a-f]{6})([0-9a-f]{2})?$/i;

  function defaultOf(name) {
    return byName.get(name).default ?? "";
  }

  function same(field, a, b) {
    if (field.kind !== "colour") return a === b;
    const bare = (text) => text.replace(/^#/, "").toLowerCase();
    return bare(a) === bare(b);
  }

  function valueOf(name) {
    return state.has(name) ? state.get(name) : defaultOf(name);
  }

  function set(name, text, { later = false } = {}) {
    const field = byName.get(name);
    // An emptied number is left to its default.
    if (same(field, text, defaultOf(name)) || (field.kind === "number" && text === "")) state.delete(name);
    else state.set(name, text);
    clearTimeout(typing);
    if (later) typing = setTimeout(update, typingPause);
    else update();
  }

  // Percent-escapes what a query value needs, leaving the characters that
  // FENs and square lists are made of readable, and escaping parentheses
  // too, so that the URL can stand in Markdown.
  function escaped(text) {
    return encodeURIComponent(text)
      .replace(/%2F/g, "/")
      .replace(/%2C/g, ",")
      .replace(/%3A/g, ":")
      .replace(/%20/g, "+")
      .replace(/[!'()*]/g, (c) => "%" + c.charCodeAt(0).toString(16).toUpperCase());
  }

  // The picture's query: the position always, the rest where it differs
  // from the default, in the table's order.
  function query() {
    const parts = [];
    for (const field of fields) {
      if (field.required || state.has(field.name)) {
        parts.push(field.name + "=" + escaped(valueOf(field.name)));
      }
    }
    return parts.join("&");
  }

  function readAddress() {
    state.clear();
    const given = new URLSearchParams(location.hash.replace(/^#/, ""));
    for (const [name, text] of given) {
      const field = byName.get(name);
      if (field && !same(field, text, defaultOf(name))) state.set(name, text);
    }
    for (const [name, control] of controls) control.show(valueOf(name));
  }

  function element(tag, properties = {}, children = []) {
    const made = document.createElement(tag);
    for (const [key, value] of Object.entries(properties)) {
      if (key === "text") made.textContent = value;
      else if (key.startsWith("data-") || key.startsWith("aria-")) made.setAttribute(key, value);
      else made[key] = value;
    }
    for (const child of children) made.append(child);
    return made;
  }

  function typed(input, name) {
    input.addEventListener("input", () => set(name, input.value, { later: true }));
    input.addEventListener("change", () => set(name, input.value));
  }

  // A field of free text; the words the option also takes are offered in a
  // list under it.
  function textInput(field) {
    const input = element("input", { type: "text", spellcheck: false, "data-option": field.name });
    typed(input, field.name);
    const control = { input, show: (text) => { input.value = text; } };
    if (!field.choices) return control;
    const list = element("datalist", { id: "words-" + field.name },
      field.choices.map((word) => element("option", { value: word })));
    input.setAttribute("list", list.id);
    return { ...control, box: element("span", { className: "with-list" }, [input, list]) };
  }

  function numberInput(field) {
    const input = element("input", { type: "number", step: 1, "data-option": field.name });
    if (field.min !== undefined) input.min = field.min;
    if (field.max !== undefined) input.max = field.max;
    typed(input, field.name);
    return { input, show: (text) => { input.value = text; } };
  }

  // A checkbox, or a menu of the two words of a switch that the query
  // spells otherwise (orientation: white or black).
  function switchInput(field) {
    const on = field.on ?? "1";
    const off = field.off ?? "0";
    if (on !== "1" || off !== "0") return choiceInput({ ...field, choices: [off, on] });
    const input = element("input", { type: "checkbox", "data-option": field.name });
    input.addEventListener("change", () => set(field.name, input.checked ? on : off));
    return { input, show: (text) => { input.checked = text === on; } };
  }

  function menu(name, entries) {
    const select = element("select", { "data-option": name });
    for (const [value, label] of entries) select.append(element("option", { value, text: label }));
    return select;
  }

  function choiceInput(field) {
    const entries = field.choices.map((choice) => [choice, choice]);
    if (!field.default) entries.unshift(["", "(none)"]);
    const select = menu(field.name, entries);
    select.addEventListener("change", () => set(field.name, select.value));
    return {
      input: select,
      show: (text) => {
        // A word the menu lacks (from an edited address) is shown as given.
        if (![...select.options].some((option) => option.value === text)) {
          select.append(element("option", { value: text, text }));
        }
        select.value = text;
      },
    };
  }

  // A colour picker, with a menu beside it when the option also takes words
  // (none, auto) or has no default.
  function colourInput(field) {
    const words = field.choices ?? [];
    const seed = hexColour.exec(field.default ?? "");
    const picker = element("input", {
      type: "color",
      value: seed ? "#" + seed[1].toLowerCase() : "#808080",
      "data-option": field.name,
    });
    const modes = [...(field.default ? [] : [["", "(none)"]]), ["colour", "colour"], ...words.map((word) => [word, word])];
    const mode = modes.length > 1 ? menu(field.name + "-mode", modes) : null;
    // The picker has no opacity: a picked colour keeps the current one's.
    const opacity = () => /^#?[0-9a-f]{6}([0-9a-f]{2})$/i.exec(valueOf(field.name))?.[1] ?? "";
    const pickedText = () => picker.value.replace(/^#/, "").toUpperCase() + opacity().toUpperCase();
    picker.addEventListener("input", () => set(field.name, pickedText(), { later: true }));
    picker.addEventListener("change", () => set(field.name, pickedText()));
    if (mode) mode.addEventListener("change", () => set(field.name, mode.value === "colour" ? pickedText() : mode.value));
    const box = element("span", { className: "colour-input" }, mode ? [mode, picker] : [picker]);
    return {
      input: mode ?? picker,
      box,
      show: (text) => {
        const hex = hexColour.exec(text);
        if (hex) picker.value = "#" + hex[1].toLowerCase();
        if (mode) {
          mode.value = hex || !modes.some(([value]) => value === text) ? "colour" : text;
          picker.disabled = mode.value !== "colour";
        }
      },
    };
  }

  const makers = {
    position: textInput,
    text: textInput,
    number: numberInput,
    switch: switchInput,
    choice: choiceInput,
    colour: colourInput,
  };

  // The FEN's field with a button that puts the start position in it.
  function withStart(control) {
    const start = element("button", { type: "button", text: table.start.label, title: table.start.text });
    start.addEventListener("click", () => {
      control.show(table.start.text);
      set("fen", table.start.text);
    });
    return { ...control, box: element("span", { className: "with-button" }, [control.input, start]) };
  }

  function addField(name, parent) {
    const field = byName.get(name);
    let control = (makers[field.kind] ?? textInput)(field);
    if (name === "fen" && table.start) control = withStart(control);
    control.input.id = "option-" + name;
    const label = element("label", { htmlFor: control.input.id, text: name });
    const problem = element("pre", { className: "problem", "aria-live": "polite", id: "problem-" + name });
    const checkbox = control.input.type === "checkbox";
    const parts = checkbox ? [control.input, " ", label] : [label, control.box ?? control.input];
    if (field.help) parts.push(element("span", { className: "help", text: field.help }));
    parts.push(problem);
    parent.append(element("div", { className: "field " + (checkbox ? "checkbox" : field.kind) }, parts));
    controls.set(name, { show: control.show, problem, input: control.input });
  }

  function clearProblems() {
    for (const control of controls.values()) {
      control.problem.textContent = "";
      control.input.removeAttribute("aria-invalid");
    }
  }

  // The service's message goes under the control it names ("size: ..."),
  // anything else (an invalid FEN) under the position.
  function showProblem(message) {
    const named = /^([A-Za-z]+):/.exec(message);
    const control = controls.get(named && controls.has(named[1]) ? named[1] : table.position[0].name);
    clearProblems();
    control.problem.textContent = message.replace(/\n$/, "");
    control.input.setAttribute("aria-invalid", "true");
  }

  function addLink(name, write) {
    const output = element("input", { type: "text", readOnly: true, id: "link-" + name, "data-link": name });
    const copy = element("button", { type: "button", text: "copy", "data-copy": name });
    copy.addEventListener("click", async () => {
      try {
        await navigator.clipboard.writeText(output.value);
      } catch {
        // Without the clipboard API (a page not served over HTTPS), the
        // browser's own copy of the selection.
        output.select();
        document.execCommand("copy");
      }
      copy.textContent = "copied";
      setTimeout(() => { copy.textContent = "copy"; }, 1500);
    });
    document.getElementById("links").append(
      element("div", { className: "link" }, [element("label", { htmlFor: output.id, text: name }), output, copy]));
    links.push({ output, write });
  }

  function attribute(text) {
    return text.replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
  }

  function update() {
    const text = query();
    if (location.hash.replace(/^#/, "") !== text) history.replaceState(null, "", "#" + text);
    const url = new URL(table.picture + "?" + text, document.baseURI).href;
    for (const link of links) link.output.value = link.write(url, valueOf("fen"));
    if (preview.src !== url) preview.src = url;
  }

  preview.addEventListener("load", () => {
    clearProblems();
    preview.hidden = false;
    preview.alt = valueOf("fen");
  });

  preview.addEventListener("error", async () => {
    const url = preview.src;
    let message;
    try {
      const answer = await fetch(url);
      message = answer.ok ? "the picture could not be shown" : await answer.text();
    } catch (error) {
      message = "the service did not answer: " + error.message;
    }
    if (url !== preview.src) return; // a later change has its own answer
    preview.hidden = true;
    showProblem(message);
  });

  for (const field of table.position) addField(field.name, document.getElementById("position"));
  for (const field of table.options) addField(field.name, document.getElementById("looks"));
  addLink("URL", (url) => url);
  addLink("Markdown", (url) => "![](" + url + ")");
  addLink("HTML", (url, fen) => '<img src="' + attribute(url) + '" alt="' + attribute(fen) + '">');
  addLink("BBCode", (url) => "[img]" + url + "[/img]");
  window.addEventListener("hashchange", () => {
    readAddress();
    update();
  });
  readAddress();
  update();
})();
