// Reaches the parts of a reader that Xerces-C keeps to its own classes: its scanner and the
// scanner's stack of open elements.
#pragma once

#include <xercesc/internal/ElemStack.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>

// The scanner behind a reader, or null before the reader has set up its validator. Relies on
// XMLValidator::getScanner (protected) returning the scanner that drives the validator.
XERCES_CPP_NAMESPACE::XMLScanner *ScannerOf(XERCES_CPP_NAMESPACE::SAX2XMLReaderImpl &reader);

// The scanner's stack of open elements. Relies on XMLScanner::fElemStack (protected): one level
// per open element, each level's entry kept in place while it is open, its top pushed as a
// start tag begins and popped once its end (or an empty tag's end) has been checked.
const XERCES_CPP_NAMESPACE::ElemStack &ElementStackOf(XERCES_CPP_NAMESPACE::XMLScanner &scanner);

// The scanner's resolver of grammars, which checks substitution groups. Relies on
// XMLScanner::fGrammarResolver (protected).
XERCES_CPP_NAMESPACE::GrammarResolver *GrammarResolverOf(XERCES_CPP_NAMESPACE::XMLScanner &scanner);
