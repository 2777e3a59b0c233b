// Writes into a page's fields for the program: into the message field of the posting form,
// which is a text area or the editing surface of a rich editor that hides the text area, and
// into the field that has the focus. It runs in the program's own script world, where the
// page's scripts cannot redefine what it uses, and is called with a step's name and arguments.
//
// Text reaches a rich editor the way a paste does: through a paste event, which goes through
// the editor's own cleaning and syncing; failing that as input the editor sees typed. An edit
// takes several calls, because editors learn of a new selection only from the selectionchange
// event that follows it and some add pasted text only after their own paste handling ran; the
// edit under way is kept between the calls.
(() => {
    'use strict';

    // Document and form members are reached through the prototypes, because an element named
    // like one ("body", "elements", "contains") hides it on the document or form itself.
    const getter = (type, name) => Object.getOwnPropertyDescriptor(type.prototype, name).get;
    const bodyOf = doc => getter(Document, 'body').call(doc);
    const activeElementOf = doc => getter(Document, 'activeElement').call(doc);
    const selectionOf = root => root.nodeType === Node.DOCUMENT_NODE
        ? Document.prototype.getSelection.call(root) : root.getSelection();
    const queryAll = (root, selector) => {
        const type = root.nodeType === Node.ELEMENT_NODE ? Element
            : root.nodeType === Node.DOCUMENT_NODE ? Document : DocumentFragment;
        return Array.from(type.prototype.querySelectorAll.call(root, selector));
    };
    const contains = (outer, inner) => Node.prototype.contains.call(outer, inner);
    const create = (doc, tag) => Document.prototype.createElement.call(doc, tag);
    const execCommand = (doc, command, value) =>
        Document.prototype.execCommand.call(doc, command, false, value);

    // A text area keeps line feeds only.
    const withLineFeeds = text => text.replace(/\r\n?/g, '\n');
    // Editors place white space their own way and some keep the caret in invisible characters,
    // so texts are compared without either.
    const comparable = text => text.replace(/[\s\u200b-\u200d\u2060\ufeff]+/g, '');

    const visible = element => {
        const view = element.ownerDocument.defaultView;
        const style = view.getComputedStyle(element);
        if (style.visibility !== 'visible' || Number(style.opacity) === 0)
            return false;
        const box = element.getBoundingClientRect();
        return box.width >= 4 && box.height >= 4 && box.right + view.scrollX > 0
            && box.bottom + view.scrollY > 0;
    };

    // The message in the html dialect as rich text: its markup without anything that runs or
    // loads by itself, and a paragraph for every line, as editors make them on Enter.
    const blockTags = new Set(['ADDRESS', 'ARTICLE', 'ASIDE', 'BLOCKQUOTE', 'CENTER', 'DETAILS',
        'DIV', 'DL', 'FIELDSET', 'FIGURE', 'FOOTER', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'HEADER',
        'HR', 'NAV', 'OL', 'P', 'PRE', 'SECTION', 'TABLE', 'UL']);
    const droppedTags = 'script, style, link, meta, base, iframe, frame, object, embed, template, '
        + 'noscript, form, input, textarea, select, button';
    const richText = (doc, text) => {
        const template = create(doc, 'template');
        template.innerHTML = withLineFeeds(text);
        const content = template.content;
        queryAll(content, droppedTags).forEach(element => element.remove());
        for (const element of queryAll(content, '*')) {
            for (const {name, value} of Array.from(element.attributes)) {
                if (name.startsWith('on') || name === 'srcdoc'
                    || /^(javascript|vbscript|data):/i.test(value.replace(/[\s\0-\x1f]+/g, '')))
                    element.removeAttribute(name);
            }
        }
        const walker = doc.createTreeWalker(content, NodeFilter.SHOW_TEXT);
        const texts = [];
        while (walker.nextNode())
            texts.push(walker.currentNode);
        for (const node of texts) {
            if (!node.data.includes('\n') || node.parentElement?.closest('pre'))
                continue;
            node.data.split('\n').forEach((line, index) => {
                if (index > 0)
                    node.before(create(doc, 'br'));
                if (line !== '')
                    node.before(line);
            });
            node.remove();
        }
        const blocks = create(doc, 'div');
        let paragraph = null;
        const endParagraph = () => {
            paragraph ??= create(doc, 'p');
            if (!paragraph.hasChildNodes())
                paragraph.append(create(doc, 'br'));
            blocks.append(paragraph);
            paragraph = null;
        };
        for (const node of Array.from(content.childNodes)) {
            if (node.nodeName === 'BR') {
                endParagraph();
            } else if (blockTags.has(node.nodeName)) {
                if (paragraph)
                    endParagraph();
                blocks.append(node);
            } else {
                paragraph ??= create(doc, 'p');
                paragraph.append(node);
            }
        }
        if (paragraph)
            endParagraph();
        // The same with a line break in place of each paragraph, for editors that make one on
        // Enter and take pasted paragraphs as lines with space around them.
        const lines = Array.from(blocks.children, block => block.tagName === 'P'
            ? block.innerHTML.replace(/^<br>$/, '') : block.outerHTML);
        return {text: blocks.textContent, html: blocks.innerHTML, lineBreakHtml: lines.join('<br>')};
    };
    const contentOf = (doc, text, kind) =>
        kind === 'html' ? richText(doc, text) : {text, html: null};

    // An editing surface: an editable element, or the body of a document in design mode.
    const editingHost = element => {
        while (element.parentElement?.isContentEditable)
            element = element.parentElement;
        return element;
    };
    const surfacesIn = root => {
        const surfaces = [];
        for (const element of queryAll(root, '[contenteditable], iframe, frame')) {
            if (element.tagName === 'IFRAME' || element.tagName === 'FRAME') {
                const doc = element.contentDocument;
                const body = doc && bodyOf(doc);
                if (body && (doc.designMode === 'on' || body.isContentEditable) && visible(element))
                    surfaces.push({element: body, frame: element});
            } else if (element.isContentEditable && editingHost(element) === element
                       && visible(element)) {
                surfaces.push({element, frame: null});
            }
        }
        return surfaces;
    };
    // The surface nearest to a hidden text area: in the smallest part of the form that holds
    // one, the first after the text area, where editors put theirs, else the last before it.
    const surfaceFor = (area, form) => {
        const surfaces = surfacesIn(form);
        const placed = surface => surface.frame ?? surface.element;
        for (let part = area.parentElement; part; part = part.parentElement) {
            const near = surfaces.filter(surface => contains(part, placed(surface)));
            if (near.length > 0) {
                return near.find(surface => area.compareDocumentPosition(placed(surface))
                                            & Node.DOCUMENT_POSITION_FOLLOWING)
                    ?? near[near.length - 1];
            }
            if (part === form)
                break;
        }
        return null;
    };

    // Inserts at the surface's selection as typed text, which editors follow through input
    // events or by watching their content change.
    const typeIn = (surface, content) => {
        const doc = surface.element.ownerDocument;
        if (content.html !== null)
            return execCommand(doc, 'insertHTML', content.html);
        const text = withLineFeeds(content.text);
        if (text === '')
            return true;
        if (!text.includes('\n'))
            return execCommand(doc, 'insertText', text);
        // One command per line would take time growing with the square of the lines.
        const escaped = line => line.replace(/&/g, '&amp;').replace(/</g, '&lt;')
            .replace(/>/g, '&gt;').replace(/^ | (?= )| $/g, '\u00a0');
        return execCommand(doc, 'insertHTML', text.split('\n').map(escaped).join('<br>'));
    };

    // A paste as the browser makes one: the paste event, then, when no one took it, the
    // beforeinput event that editors built on input events take pastes from.
    const dispatchPaste = (target, content) => {
        const data = new DataTransfer();
        data.setData('text/plain', content.text);
        if (content.html !== null)
            data.setData('text/html', content.html);
        const init = {bubbles: true, cancelable: true, composed: true};
        const paste = new ClipboardEvent('paste', {...init, clipboardData: data});
        target.dispatchEvent(paste);
        if (paste.defaultPrevented)
            return true;
        const beforeInput = new InputEvent('beforeinput',
            {...init, inputType: 'insertFromPaste', dataTransfer: data});
        target.dispatchEvent(beforeInput);
        return beforeInput.defaultPrevented;
    };

    const pasteAtSelection = (surface, content) => {
        const selection = selectionOf(surface.element.getRootNode());
        const anchor = selection.anchorNode;
        let target = anchor && contains(surface.element, anchor) ? anchor : surface.element;
        if (target.nodeType !== Node.ELEMENT_NODE)
            target = target.parentElement;
        // A paste that no one took leaves the page as it was, as a paste the page did not
        // start does; the text is then typed in.
        return dispatchPaste(target, content) || typeIn(surface, content);
    };

    // Editors whose own handling of a paste would not keep the message as it is, each with
    // what reaches it instead. Every other editor takes the paste events.
    const editorSteps = [
        {
            // Trix takes every pasted paragraph as a block with an empty line before and after.
            reaches: (surface, content) => content.html !== null
                && surface.element.tagName === 'TRIX-EDITOR',
            insert: (surface, content) =>
                pasteAtSelection(surface, {...content, html: content.lineBreakHtml}),
        },
        {
            // SCEditor reads BBCode in pasted text and turns it into its own links; typed
            // BBCode stays text, which the editor writes back as it was.
            reaches: (surface, content) => content.html === null
                && surface.frame?.closest('.sceditor-container') != null,
            insert: typeIn,
        },
    ];

    const insert = (surface, content) => {
        const editorStep = editorSteps.find(step => step.reaches(surface, content));
        if (editorStep)
            return editorStep.insert(surface, content);
        return pasteAtSelection(surface, content);
    };
    const selectionInside = surface => {
        const selection = selectionOf(surface.element.getRootNode());
        return selection.rangeCount > 0
            && contains(surface.element, selection.getRangeAt(0).commonAncestorContainer);
    };
    const selectAll = surface => {
        if (surface.frame)
            surface.frame.contentWindow.focus();
        surface.element.focus();
        selectionOf(surface.element.getRootNode()).selectAllChildren(surface.element);
    };
    const arrived = edit =>
        comparable(edit.surface.element.textContent).includes(comparable(edit.content.text));

    // The edit under way; a call that belongs to another edit, or a surface that has left the
    // page, finds none.
    const editFor = token => {
        const edit = globalThis.kelvadinEdit;
        return edit?.token === token && edit.surface.element.isConnected ? edit : null;
    };
    const startEdit = (token, surface, content) => {
        globalThis.kelvadinEdit = {token, surface, content};
    };

    // The field that has the focus, followed into open shadow roots and into frames of the
    // same site; a frame of another site gives no document.
    const focusedField = () => {
        let doc = document;
        let root = document;
        let element = activeElementOf(doc);
        for (;;) {
            if (element?.shadowRoot?.activeElement) {
                root = element.shadowRoot;
                element = root.activeElement;
            } else if ((element?.tagName === 'IFRAME' || element?.tagName === 'FRAME')
                       && element.contentDocument) {
                doc = root = element.contentDocument;
                element = activeElementOf(doc);
            } else {
                return {element, doc, root};
            }
        }
    };

    // Works like typing into a text field: it replaces the selection, leaves the caret after
    // the text and tells the page's scripts through an input event.
    const textTypes = ['text', 'search', 'url', 'tel', 'password', 'email', 'number'];
    const pasteIntoTextField = (element, text) => {
        if (element.tagName === 'INPUT' && !textTypes.includes(element.type))
            return false;
        if (element.readOnly || element.disabled)
            return false;
        // Counted as the field will hold it: a text area keeps line feeds, a line drops them.
        let insertion = element.tagName === 'TEXTAREA' ? withLineFeeds(text)
                                                       : text.replace(/[\r\n]/g, '');
        const caretKnown = element.selectionStart !== null;
        const start = caretKnown ? element.selectionStart : element.value.length;
        const end = caretKnown ? element.selectionEnd : element.value.length;
        if (element.maxLength >= 0) {
            const room = Math.max(0, element.maxLength - (element.value.length - (end - start)));
            if (insertion.length > room) {
                insertion = insertion.slice(0, room);
                if (/[\uD800-\uDBFF]$/.test(insertion))
                    insertion = insertion.slice(0, -1);
            }
        }
        if (caretKnown)
            element.setRangeText(insertion, start, end, 'end');
        else
            element.value += insertion;
        element.dispatchEvent(new InputEvent('input',
            {bubbles: true, composed: true, inputType: 'insertFromPaste'}));
        return true;
    };

    const steps = {
        // Writes the text into the first usable text area among the candidates. With none,
        // finds the editing surface of the first text area a rich editor hid, and focuses and
        // selects it for insertSurfaceText.
        writeMessageField(token, documentName, candidates, text, kind) {
            globalThis.kelvadinEdit = null;
            const read = globalThis.kelvadinDocument;
            if (read?.document !== document || read.name !== documentName)
                return 'failed';
            const body = bodyOf(document);
            if (!body)
                return 'failed';
            const forms = queryAll(body, 'form');
            const areas = [];
            for (const [formIndex, fieldIndex] of candidates) {
                const form = forms[formIndex];
                if (!form)
                    return 'failed';
                const fields = queryAll(form, 'input, textarea')
                    .filter(field => field.closest('form') === form);
                const field = fields[fieldIndex];
                if (!field || field.tagName !== 'TEXTAREA')
                    return 'failed';
                areas.push({field, form});
            }
            const shown = areas.find(({field}) =>
                !field.readOnly && !field.matches(':disabled') && visible(field));
            if (shown) {
                const field = shown.field;
                field.value = text;
                field.dispatchEvent(new InputEvent('input',
                    {bubbles: true, inputType: 'insertReplacementText'}));
                field.dispatchEvent(new Event('change', {bubbles: true}));
                return field.value === withLineFeeds(text) ? 'written' : 'failed';
            }
            for (const {field, form} of areas) {
                const surface = surfaceFor(field, form);
                if (surface) {
                    startEdit(token, surface, contentOf(document, text, kind));
                    selectAll(surface);
                    return 'surface';
                }
            }
            return 'hidden';
        },
        // Replaces the content of the surface selected by writeMessageField with the text.
        insertSurfaceText(token) {
            const edit = editFor(token);
            if (!edit)
                return false;
            if (!selectionInside(edit.surface))
                selectAll(edit.surface);
            return insert(edit.surface, edit.content);
        },
        // Pastes into the focused field. A text field takes the text at once; an editing
        // surface is given it and checked by checkSurfaceText.
        pasteIntoFocusedField(token, text, kind) {
            globalThis.kelvadinEdit = null;
            const {element, doc, root} = focusedField();
            if (!element)
                return 'refused';
            if (element.tagName === 'TEXTAREA' || element.tagName === 'INPUT')
                return pasteIntoTextField(element, text) ? 'pasted' : 'refused';
            if (!element.isContentEditable)
                return 'refused';
            const frame = doc === document ? null : doc.defaultView.frameElement;
            const surface = {element: editingHost(element), frame};
            if (!selectionInside(surface)) {
                const selection = selectionOf(root);
                selection.selectAllChildren(surface.element);
                selection.collapseToEnd();
            }
            const content = contentOf(doc, text, kind);
            if (!insert(surface, content))
                return 'refused';
            startEdit(token, surface, content);
            return 'inserted';
        },
        // Whether the text of the edit has arrived in the editor's content: 'arrived', or
        // 'waiting' for another check, or 'lost' at the last check or with the edit gone.
        checkSurfaceText(token, last) {
            const edit = editFor(token);
            if (edit !== null && !arrived(edit) && !last)
                return 'waiting';
            globalThis.kelvadinEdit = null;
            if (edit === null || !arrived(edit))
                return 'lost';
            // Some editors leave the inserted text selected, where the next key would replace it.
            const selection = selectionOf(edit.surface.element.getRootNode());
            if (selectionInside(edit.surface) && !selection.isCollapsed)
                selection.collapseToEnd();
            return 'arrived';
        },
    };
    return (step, ...args) => steps[step](...args);
})()
