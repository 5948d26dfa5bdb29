#!/usr/bin/env python3
"""Writes, from WebView2.h as its NuGet package ships it, a base class for
each named interface whose every method answers E_NOTIMPL: the test double
of WebView2 (fake_webview2.cpp) derives from them and overrides only what
the window program calls. Nothing of the header is copied into the tree:
the classes are made from it at build time.

    webview2_stubs.py WebView2.h OUTPUT.h INTERFACE...
"""
import re
import sys


def methods(header, interface):
    start = re.search(r"\n    %s : public IUnknown\n    \{\n    public:\n" % re.escape(interface), header)
    if not start:
        sys.exit("webview2_stubs: %s is not an interface on IUnknown in the header" % interface)
    end = header.index("\n    };", start.end())
    body = header[start.end():end]
    pattern = re.compile(r"virtual\s+(?:/\*[^*]*\*/\s*)?HRESULT\s+STDMETHODCALLTYPE\s+(\w+)\((.*?)\)\s*=\s*0;", re.S)
    found = pattern.findall(body)
    if not found:
        sys.exit("webview2_stubs: no methods found for %s" % interface)
    return [(name, " ".join(params.split())) for name, params in found]


def main():
    header_path, output, *interfaces = sys.argv[1:]
    with open(header_path, encoding="utf-8", errors="replace") as f:
        header = f.read()
    out = ["// Generated from WebView2.h by webview2_stubs.py; do not edit.",
           "#pragma once", "", "#include <WebView2.h>", "",
           "#pragma GCC diagnostic push",
           '#pragma GCC diagnostic ignored "-Wunused-parameter"',
           '#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"', "",
           "namespace strikeloom::webview2_double {", ""]
    for interface in interfaces:
        out.append("struct Stub%s : %s {" % (interface, interface))
        for name, params in methods(header, interface):
            out.append("    HRESULT STDMETHODCALLTYPE %s(%s) override { return E_NOTIMPL; }" % (name, params))
        out.append("};")
        out.append("")
    out += ["}  // namespace strikeloom::webview2_double", "", "#pragma GCC diagnostic pop", ""]
    text = "\n".join(out)
    try:
        with open(output, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


main()
