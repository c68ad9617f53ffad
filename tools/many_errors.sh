# Writes a schema and documents with very many findings, one for each element; sourced by the
# benchmark of many findings and the test of running out of memory.
#   many_errors_files FOLDER LINES [ON_ONE_LINE]
# writes FOLDER/many.xsd, FOLDER/lines.xml with LINES invalid elements one a line and, when
# ON_ONE_LINE is given, FOLDER/one-line.xml with that many invalid elements on one line.
many_errors_files() {
    local folder=$1 lines=$2 oneLine=${3:-}
    cat > "$folder/many.xsd" <<'XSD'
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:element name="root"><xs:complexType>
<xs:sequence><xs:element name="a" type="xs:int" maxOccurs="unbounded"/></xs:sequence>
</xs:complexType></xs:element></xs:schema>
XSD
    local head='<root xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="many.xsd">'
    { echo "$head"; yes '<a>x</a>' | head -n "$lines" || true; echo '</root>'; } > "$folder/lines.xml"
    if [ -n "$oneLine" ]; then
        { echo "$head"; yes '<a>x</a>' | head -n "$oneLine" | tr -d '\n' || true; echo; echo '</root>'; } \
            > "$folder/one-line.xml"
    fi
}
