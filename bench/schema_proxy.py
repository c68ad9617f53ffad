#!/usr/bin/env python3
"""HTTP proxy that answers schema addresses from a local folder, for peers without a catalog.

Xerces-C's SAX2Count sample fetches every schema address a document names through libcurl,
which honours http_proxy; this proxy answers those addresses from the benchmark's copy of the
installed schemas, so that the peer validates offline against the same schema files.

    schema_proxy.py PORT_FILE ROOT
Listens on a free port of 127.0.0.1, writes the port to PORT_FILE, serves until killed.
"""
import http.server
import os
import re
import sys
import urllib.parse

# Address prefixes and the folders under ROOT that hold their copies (as in catalog.xml).
PREFIXES = [
    ("http://schemas.opengis.net/", "ogc/"),
    ("https://schemas.opengis.net/", "ogc/"),
    ("http://standards.iso.org/ittf/PubliclyAvailableStandards/ISO_19139_Schemas/",
     "ogc/iso/19139/20070417/"),
    ("http://www.w3.org/1999/xlink.xsd", "w3c/1999/xlink.xsd"),
    ("http://www.w3.org/2001/xml.xsd", "w3c/2001/xml.xsd"),
    ("http://www.w3.org/2009/01/xml.xsd", "w3c/2001/xml.xsd"),
]


TARGET_NAMESPACE = re.compile(rb'<(?:\w+:)?schema\b[^>]*?\btargetNamespace="([^"]*)"', re.S)


def stand_in(path):
    """A small schema that includes the local copy by its file address.

    Xerces-C's libcurl stream fails now and then on a body that arrives faster than it reads
    (it keeps one write buffer), so the bodies stay small and the schema itself is read from
    the local file, as the document would have it from the catalog.
    """
    with open(path, "rb") as f:
        text = f.read()
    found = TARGET_NAMESPACE.search(text)
    if not found:
        return text
    return (b'<?xml version="1.0"?>\n<schema xmlns="http://www.w3.org/2001/XMLSchema" '
            b'targetNamespace="' + found.group(1) + b'"><include schemaLocation="file://'
            + urllib.parse.quote(path).encode() + b'"/></schema>\n')


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    protocol_version = "HTTP/1.1"

    def do_GET(self):  # noqa: N802 (name given by the base class)
        address = urllib.parse.unquote(self.path)
        for prefix, local in PREFIXES:
            if address.startswith(prefix):
                path = os.path.normpath(os.path.join(self.root, local + address[len(prefix):]))
                if path.startswith(os.path.abspath(self.root)) and os.path.isfile(path):
                    self.send_body(stand_in(path))
                    return
        sys.stderr.write("not served: %s\n" % address)
        self.send_error(404)

    def send_body(self, body):
        self.send_response(200)
        self.send_header("Content-Type", "application/xml")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    port_file, root = sys.argv[1], sys.argv[2]
    Handler.root = os.path.abspath(root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    with open(port_file + ".part", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".part", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
