import java.io.File;
import javax.xml.XMLConstants;
import javax.xml.transform.Source;
import javax.xml.transform.sax.SAXSource;
import javax.xml.transform.stream.StreamSource;
import javax.xml.validation.Schema;
import javax.xml.validation.SchemaFactory;
import javax.xml.validation.Validator;
import org.xml.sax.ErrorHandler;
import org.xml.sax.InputSource;
import org.xml.sax.SAXParseException;

// The JDK's own validator as a peer of brimwick-check: compiles the given schemas once, then
// validates each file streaming (SAX source), counting every error instead of stopping at the
// first one. Usage: java JdkValidate SCHEMA.xsd... -- FILE...
// Prints one line per file: its error count; exits 1 when any file has errors.
public final class JdkValidate {
    private static final class Counter implements ErrorHandler {
        long errors;

        @Override
        public void warning(SAXParseException e) {}

        @Override
        public void error(SAXParseException e) {
            errors++;
        }

        @Override
        public void fatalError(SAXParseException e) throws SAXParseException {
            errors++;
            throw e;
        }
    }

    public static void main(String[] args) throws Exception {
        int split = java.util.Arrays.asList(args).indexOf("--");
        if (split < 1 || split == args.length - 1) {
            System.err.println("usage: java JdkValidate SCHEMA.xsd... -- FILE...");
            System.exit(2);
        }
        Source[] schemas = new Source[split];
        for (int i = 0; i < split; i++)
            schemas[i] = new StreamSource(new File(args[i]));
        SchemaFactory factory = SchemaFactory.newInstance(XMLConstants.W3C_XML_SCHEMA_NS_URI);
        Schema schema = factory.newSchema(schemas);
        boolean anyErrors = false;
        for (int i = split + 1; i < args.length; i++) {
            Validator validator = schema.newValidator();
            Counter counter = new Counter();
            validator.setErrorHandler(counter);
            try {
                validator.validate(new SAXSource(new InputSource(new File(args[i]).toURI().toString())));
            } catch (SAXParseException e) {
                // A fatal error ends the file; it has been counted.
            }
            System.out.println(args[i] + ": " + counter.errors);
            anyErrors |= counter.errors > 0;
        }
        System.exit(anyErrors ? 1 : 0);
    }
}
