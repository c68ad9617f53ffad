// The kinds of finding the parser reports, and the values it put into each one's text.
#include "finding_kinds.h"

#include "xerces_text.h"

#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/framework/XMLValidityCodes.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLExceptMsgs.hpp>
#include <xercesc/util/XMLMsgLoader.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// Each macro fills the first three members of a FindingKind: domain, code and name.
// V(IDNotDeclared) gives the validity domain, xc::XMLValid::IDNotDeclared and
// "XMLValid.IDNotDeclared", so code and name cannot drift apart, and a code the parser does not
// have fails to compile. The prefixes written here must stay equal to those of DomainPrefix.
#define V(code) FindingDomain::Validity, xc::XMLValid::code, "XMLValid." #code
// The prefix is part of the name because the domains share some code names: FeatureUnsupported is
// listed both as a validity and as an XML kind, and only the prefix tells the two apart.
#define X(code) FindingDomain::Xml, xc::XMLErrs::code, "XMLErrs." #code
#define E(code) FindingDomain::Exception, xc::XMLExcepts::code, "XMLExcepts." #code

// One row per kind: the macro's three values, then the Polish text if there is one, then a number
// if the message names an attribute. In the rows with a text that number is the placeholder
// holding the attribute's name, as the 1 of DoesNotMatchEnumList, whose text has "atrybutu {1}";
// nullptr keeps the text's place where only the number is given. Numbered placeholders are values
// of the parser's message; named ones such as {element} or {oftype} are not among what
// MessageParameters returns. The lookups below keep pointers into this table, so it must not
// change once built.
const std::vector<FindingKind> Kinds = {
    {V(ElementNotDefined), "Element {0} nie jest zadeklarowany w schemacie."},
    {V(AttNotDefined), "Element {element}: atrybut {0} nie jest zadeklarowany w schemacie.", 0},
    {V(NotationNotDeclared)},
    {V(RootElemNotLikeDocType)},
    {V(RequiredAttrNotProvided), "Element {element}: brak wymaganego atrybutu {0}.", 0},
    {V(ElementNotValidForContent),
        "Element {element}: element {refused} nie jest dozwolony w tym miejscu; dozwolone są tu: "
        "{elements}."},
    {V(BadIDAttrDefType)},
    {V(InvalidEmptyAttValue)},
    {V(ElementAlreadyExists)},
    {V(MultipleIdAttrs)},
    {V(ReusedIDValue), "Element {element}: identyfikator „{0}” został już użyty w pliku."},
    {V(IDNotDeclared), "Identyfikator „{0}” jest wskazywany, ale żaden element go nie ma."},
    {V(UnknownNotRefAttr), nullptr, 0},
    {V(UndeclaredElemInDocType)},
    {V(EmptyNotValidForContent),
        "Element {element} nie może być pusty; oczekiwane są w nim: {elements}."},
    {V(AttNotDefinedForElement),
        "Element {element}: atrybut {0} nie jest dozwolony dla tego elementu.", 0},
    {V(BadEntityRefAttr), nullptr, 1},
    {V(UnknownEntityRefAttr), nullptr, 0},
    {V(ColonNotValidWithNS)},
    {V(NotEnoughElemsForCM),
        "Element {element}: brakuje wymaganych elementów; oczekiwane są tu: {elements}."},
    {V(NoCharDataInCM), "Element {element}: tekst nie jest dozwolony w treści tego elementu."},
    {V(DoesNotMatchEnumList),
        "Element {element}: wartość „{0}” atrybutu {1} nie należy do dozwolonych wartości.", 1},
    {V(AttrValNotName), nullptr, 1},
    {V(NoMultipleValues), nullptr, 0},
    {V(NotSameAsFixedValue),
        "Element {element}: atrybut {0} ma wartość „{1}”, a schemat ustala ją na „{2}”.", 0},
    {V(RepElemInMixed)},
    {V(FeatureUnsupported)},
    {V(GroupContentRestricted)},
    {V(UnknownBaseDatatype)},
    {V(NoContentForRef)},
    {V(DatatypeError)},
    {V(ProhibitedAttributePresent), "Element {element}: atrybut {0} jest zabroniony.", 0},
    {V(IllegalXMLSpace)},
    {V(WrongTargetNamespace),
        "Schemat {0} ma inną przestrzeń nazw niż wskazana w dokumencie ({1})."},
    {V(SimpleTypeHasChild), "Element {0} ma typ prosty i nie może zawierać elementów."},
    {V(NoDatatypeValidatorForSimpleType), "Nie znaleziono typu prostego elementu {0} w schemacie."},
    {V(GrammarNotFound)},
    {V(DisplayErrorMessage)},
    {V(NillNotAllowed), "Element {0} nie może mieć atrybutu xsi:nil."},
    {V(NilAttrNotEmpty), "Element {0} ma atrybut xsi:nil i musi być pusty."},
    {V(FixedDifferentFromActual),
        "Treść elementu {0} różni się od wartości ustalonej w schemacie."},
    {V(NoDatatypeValidatorForAttribute),
        "Element {element}: nie znaleziono typu prostego atrybutu {0} w schemacie.", 0},
    {V(GenericError), "Błąd podczas wczytywania schematu."},
    {V(ElementNotQualified), "Element {0} musi należeć do przestrzeni nazw."},
    {V(ElementNotUnQualified), "Element {0} nie może należeć do przestrzeni nazw."},
    {V(VC_IllegalRefInStandalone)},
    {V(NoDefAttForStandalone), nullptr, 0},
    {V(NoAttNormForStandalone), nullptr, 0},
    {V(NoWSForStandalone)},
    {V(VC_EntityNotFound)},
    {V(PartialMarkupInPE)},
    {V(DatatypeValidationFailure)},
    {V(UniqueParticleAttributionFail)},
    {V(NoAbstractInXsiType),
        "Element {element}: typ abstrakcyjny {0} nie może być podany w atrybucie xsi:type."},
    {V(NoDirectUseAbstractElement),
        "Element {0} jest abstrakcyjny; należy użyć jednego z elementów jego grupy podstawienia."},
    {V(NoUseAbstractType),
        "Element {0} ma typ abstrakcyjny; w atrybucie xsi:type należy podać typ nieabstrakcyjny."},
    {V(BadXsiType),
        "Element {element}: typu {0} podanego w atrybucie xsi:type nie ma w schemacie."},
    {V(NonDerivedXsiType),
        "Element {1}: typ {0} podany w atrybucie xsi:type nie pochodzi od typu tego elementu."},
    {V(ElemNoSubforBlock), "Element {0} nie dopuszcza podstawienia innym elementem."},
    {V(TypeNoSubforBlock), "Typ złożony {0} nie dopuszcza podstawienia innym typem."},
    {V(AttributeNotQualified), "Element {element}: atrybut {0} musi należeć do przestrzeni nazw.",
        0},
    {V(AttributeNotUnQualified),
        "Element {element}: atrybut {0} nie może należeć do przestrzeni nazw.", 0},
    {V(IC_FieldMultipleMatch),
        "Element {element}: pole ograniczenia tożsamości wskazuje więcej niż jedną wartość."},
    {V(IC_UnknownField)},
    {V(IC_AbsentKeyValue), "Element {0}: klucz nie ma wartości."},
    {V(IC_KeyNotEnoughValues), "Element {0}: za mało wartości dla klucza {1}."},
    {V(IC_KeyMatchesNillable), "Element {0}: klucz wskazuje element, który może mieć xsi:nil."},
    {V(IC_DuplicateUnique),
        "Element {0}: wartości, które muszą być niepowtarzalne, powtarzają się."},
    {V(IC_DuplicateKey), "Element {0}: wartości klucza powtarzają się."},
    {V(IC_KeyRefOutOfScope), "Odwołanie do klucza {0} wskazuje klucz spoza swojego zasięgu."},
    {V(IC_KeyNotFound), "Element {0}: nie znaleziono klucza, do którego odwołuje się wartość."},
    {V(NonWSContent)},
    {V(EmptyElemNotationAttr)},
    {V(EmptyElemHasContent)},
    {V(ElemOneNotationAttr)},
    {V(AttrDupToken), nullptr, 0},
    {V(ElemChildrenHasInvalidWS)},
    {X(NotationAlreadyExists)},
    {X(AttListAlreadyExists)},
    {X(ContradictoryEncoding),
        "Kodowanie „{0}” z deklaracji XML przeczy kodowaniu rozpoznanemu w pliku."},
    {X(UndeclaredElemInCM)},
    {X(UndeclaredElemInAttList)},
    {X(XMLException_Warning)},
    {X(XIncludeResourceErrorWarning)},
    {X(XIncludeCannotOpenFile)},
    {X(XIncludeIncludeFailedResourceError)},
    {X(FeatureUnsupported)},
    {X(TopLevelNoNameComplexType)},
    {X(TopLevelNoNameAttribute)},
    {X(NoNameRefAttribute)},
    {X(NoNameRefElement)},
    {X(NoNameRefGroup)},
    {X(NoNameRefAttGroup)},
    {X(AnonComplexTypeWithName)},
    {X(AnonSimpleTypeWithName)},
    {X(InvalidElementContent)},
    {X(SimpleTypeContentError)},
    {X(ExpectedSimpleTypeInList)},
    {X(ListUnionRestrictionError)},
    {X(SimpleTypeDerivationByListError)},
    {X(ExpectedSimpleTypeInRestriction)},
    {X(DuplicateFacet)},
    {X(ExpectedSimpleTypeInUnion)},
    {X(EmptySimpleTypeContent)},
    {X(InvalidSimpleContent)},
    {X(UnspecifiedBase)},
    {X(InvalidComplexContent)},
    {X(SchemaElementContentError)},
    {X(ContentError)},
    {X(UnknownSimpleType)},
    {X(UnknownComplexType)},
    {X(UnresolvedPrefix)},
    {X(RefElementNotFound)},
    {X(TypeNotFound)},
    {X(TopLevelAttributeNotFound)},
    {X(InvalidChildInComplexType)},
    {X(BaseTypeNotFound)},
    {X(DatatypeValidatorCreationError)},
    {X(InvalidChildFollowingSimpleContent)},
    {X(InvalidChildFollowingConplexContent)},
    {X(AttributeDefaultFixedValue)},
    {X(NotOptionalDefaultAttValue)},
    {X(DuplicateAttribute)},
    {X(AttributeWithTypeAndSimpleType)},
    {X(AttributeSimpleTypeNotFound)},
    {X(ElementWithFixedAndDefault)},
    {X(InvalidDeclarationName)},
    {X(ElementWithTypeAndAnonType)},
    {X(NotSimpleOrMixedElement)},
    {X(DisallowedSimpleTypeExtension)},
    {X(InvalidSimpleContentBase)},
    {X(InvalidComplexTypeBase)},
    {X(InvalidChildInSimpleContent)},
    {X(InvalidChildInComplexContent)},
    {X(AnnotationError)},
    {X(DisallowedBaseDerivation)},
    {X(InvalidBlockValue)},
    {X(InvalidFinalValue)},
    {X(InvalidSubstitutionGroupElement)},
    {X(SubstitutionGroupTypeMismatch)},
    {X(DuplicateElementDeclaration)},
    {X(InvalidAttValue)},
    {X(AttributeRefContentError)},
    {X(DuplicateRefAttribute)},
    {X(ForbiddenDerivationByRestriction)},
    {X(ForbiddenDerivationByExtension)},
    {X(BaseNotComplexType)},
    {X(ImportNamespaceDifference)},
    {X(DeclarationNoSchemaLocation)},
    {X(IncludeNamespaceDifference)},
    {X(OnlyAnnotationExpected)},
    {X(InvalidAttributeContent)},
    {X(AttributeRequiredGlobal)},
    {X(AttributeRequiredLocal)},
    {X(AttributeDisallowedGlobal)},
    {X(AttributeDisallowedLocal)},
    {X(InvalidMin2MaxOccurs)},
    {X(AnyAttributeContentError)},
    {X(NoNameGlobalElement)},
    {X(NoCircularDefinition)},
    {X(DuplicateGlobalType)},
    {X(DuplicateGlobalDeclaration)},
    {X(WS_CollapseExpected)},
    {X(Import_1_1)},
    {X(Import_1_2)},
    {X(ElemIDValueConstraint)},
    {X(NoNotationType)},
    {X(EmptiableMixedContent)},
    {X(EmptyComplexRestrictionDerivation)},
    {X(MixedOrElementOnly)},
    {X(InvalidContentRestriction)},
    {X(ForbiddenDerivation)},
    {X(AtomicItemType)},
    {X(GroupContentError)},
    {X(AttGroupContentError)},
    {X(MinMaxOnGroupChild)},
    {X(DeclarationNotFound)},
    {X(AllContentLimited)},
    {X(BadMinMaxAllCT)},
    {X(BadMinMaxAllElem)},
    {X(DuplicateAttInDerivation)},
    {X(NotExpressibleWildCardIntersection)},
    {X(BadAttDerivation_1)},
    {X(BadAttDerivation_2)},
    {X(BadAttDerivation_3)},
    {X(BadAttDerivation_4)},
    {X(BadAttDerivation_5)},
    {X(BadAttDerivation_6)},
    {X(BadAttDerivation_7)},
    {X(BadAttDerivation_8)},
    {X(BadAttDerivation_9)},
    {X(AllContentError)},
    {X(RedefineNamespaceDifference)},
    {X(Redefine_InvalidSimpleType)},
    {X(Redefine_InvalidSimpleTypeBase)},
    {X(Redefine_InvalidComplexType)},
    {X(Redefine_InvalidComplexTypeBase)},
    {X(Redefine_InvalidGroupMinMax)},
    {X(Redefine_DeclarationNotFound)},
    {X(Redefine_GroupRefCount)},
    {X(Redefine_AttGroupRefCount)},
    {X(Redefine_InvalidChild)},
    {X(Notation_DeclNotFound)},
    {X(IC_DuplicateDecl)},
    {X(IC_BadContent)},
    {X(IC_KeyRefReferNotFound)},
    {X(IC_KeyRefCardinality)},
    {X(IC_XPathExprMissing)},
    {X(AttUseCorrect)},
    {X(AttDeclPropCorrect3)},
    {X(AttDeclPropCorrect5)},
    {X(AttGrpPropCorrect3)},
    {X(InvalidTargetNSValue)},
    {X(XMLException_Error)},
    {X(InvalidRedefine)},
    {X(InvalidNSReference)},
    {X(NotAllContent)},
    {X(InvalidAnnotationContent)},
    {X(InvalidFacetName)},
    {X(InvalidXMLSchemaRoot)},
    {X(CircularSubsGroup)},
    {X(ELTSchemaNS)},
    {X(InvalidAttTNS)},
    {X(NSDeclInvalid)},
    {X(DOMLevel1Node)},
    {X(DuplicateAnyAttribute)},
    {X(AnyAttributeBeforeAttribute)},
    {X(EntityExpansionLimitExceeded)},
    {X(ExpectedCommentOrCDATA), "Oczekiwano komentarza lub sekcji CDATA."},
    {X(ExpectedAttrName), "Element {element}: oczekiwano nazwy atrybutu."},
    {X(ExpectedNotationName)},
    {X(NoRepInMixed)},
    {X(ExpectedDefAttrDecl)},
    {X(ExpectedEqSign), "Element {element}: po nazwie atrybutu oczekiwano znaku równości."},
    {X(ExpectedElementName), "Oczekiwano nazwy elementu."},
    {X(CommentsMustStartWith)},
    {X(InvalidDocumentStructure), "Niepoprawna budowa dokumentu."},
    {X(ExpectedDeclString)},
    {X(BadXMLVersion)},
    {X(UnsupportedXMLVersion)},
    {X(UnterminatedXMLDecl)},
    {X(BadXMLEncoding), "Niepoprawna deklaracja kodowania „{0}”."},
    {X(BadStandalone)},
    {X(UnterminatedComment), "Komentarz nie jest zakończony."},
    {X(PINameExpected)},
    {X(UnterminatedPI)},
    {X(InvalidCharacter), "Niedozwolony znak o kodzie 0x{0}."},
    {X(UnterminatedStartTag), "Znacznik otwierający elementu {0} nie jest zakończony."},
    {X(ExpectedAttrValue), "Element {element}: oczekiwano wartości atrybutu w cudzysłowie."},
    {X(UnterminatedEndTag), "Znacznik zamykający elementu {0} nie jest zakończony."},
    {X(ExpectedAttributeType)},
    {X(ExpectedEndOfTagX), "Oczekiwano znacznika zamykającego element {0}."},
    {X(ExpectedMarkup), "Oczekiwano znacznika, komentarza lub instrukcji przetwarzania."},
    {X(NotValidAfterContent), "Po znaczniku zamykającym element główny nie może być treści."},
    {X(ExpectedComment)},
    {X(ExpectedCommentOrPI), "Oczekiwano komentarza lub instrukcji przetwarzania."},
    {X(ExpectedWhitespace), "Oczekiwano odstępu."},
    {X(NoRootElemInDOCTYPE)},
    {X(ExpectedQuotedString), "Oczekiwano tekstu w cudzysłowie."},
    {X(ExpectedPublicId)},
    {X(InvalidPublicIdChar)},
    {X(UnterminatedDOCTYPE)},
    {X(InvalidCharacterInIntSubset)},
    {X(UnexpectedWhitespace)},
    {X(InvalidCharacterInAttrValue), "Niedozwolony znak o kodzie 0x{1} w wartości atrybutu „{0}”."},
    {X(ExpectedMarkupDecl)},
    {X(TextDeclNotLegalHere)},
    {X(ConditionalSectInIntSubset)},
    {X(ExpectedPEName)},
    {X(UnterminatedEntityDecl)},
    {X(InvalidCharacterRef), "Niepoprawne odwołanie do znaku."},
    {X(UnterminatedCharRef)},
    {X(ExpectedEntityRefName), "Po znaku & oczekiwano nazwy encji."},
    {X(EntityNotFound), "Nie znaleziono encji {0}."},
    {X(NoUnparsedEntityRefs)},
    {X(UnterminatedEntityRef), "Odwołanie do encji {0} nie jest zakończone średnikiem."},
    {X(RecursiveEntity)},
    {X(PartialMarkupInEntity)},
    {X(UnterminatedElementDecl)},
    {X(ExpectedContentSpecExpr)},
    {X(ExpectedAsterisk)},
    {X(UnterminatedContentModel)},
    {X(ExpectedSystemOrPublicId)},
    {X(UnterminatedNotationDecl)},
    {X(ExpectedSeqChoiceLeaf)},
    {X(ExpectedChoiceOrCloseParen)},
    {X(ExpectedSeqOrCloseParen)},
    {X(ExpectedEnumValue)},
    {X(ExpectedEnumSepOrParen)},
    {X(UnterminatedEntityLiteral)},
    {X(MoreEndThanStartTags), "Znacznik zamykający nie ma pasującego znacznika otwierającego."},
    {X(ExpectedOpenParen)},
    {X(AttrAlreadyUsedInSTag), "Element {1}: atrybut {0} występuje więcej niż raz.", 0},
    {X(BracketInAttrValue)},
    {X(Expected2ndSurrogateChar)},
    {X(ExpectedEndOfConditional)},
    {X(ExpectedIncOrIgn)},
    {X(ExpectedINCLUDEBracket)},
    {X(UnexpectedEOE)},
    {X(PEPropogated)},
    {X(ExtraCloseSquare)},
    {X(PERefInMarkupInIntSubset)},
    {X(EntityPropogated)},
    {X(ExpectedNumericalCharRef)},
    {X(ExpectedOpenSquareBracket)},
    {X(BadSequenceInCharData), "Ciąg „]]>” nie jest dozwolony w tekście."},
    {X(IllegalSequenceInComment)},
    {X(UnterminatedCDATASection), "Sekcja CDATA nie jest zakończona."},
    {X(ExpectedNDATA)},
    {X(NDATANotValidForPE)},
    {X(HexRadixMustBeLowerCase)},
    {X(DeclStringRep)},
    {X(DeclStringsInWrongOrder)},
    {X(NoExtRefsInAttValue)},
    {X(XMLDeclMustBeLowerCase)},
    {X(ExpectedEntityValue)},
    {X(BadDigitForRadix)},
    {X(EndedWithTagsOnStack),
        "Plik kończy się przed zamknięciem wszystkich elementów; ostatni otwarty to {0}."},
    {X(NestedCDATA)},
    {X(UnknownPrefix), "Prefiks {0} nie jest powiązany z żadną przestrzenią nazw."},
    {X(PartialTagMarkupError)},
    {X(EmptyMainEntity), "Dokument XML nie może być pusty."},
    {X(CDATAOutsideOfContent), "Sekcja CDATA nie może stać poza elementem głównym."},
    {X(Unexpected2ndSurrogateChar)},
    {X(NoPIStartsWithXML), "Instrukcja przetwarzania nie może zaczynać się od „xml”."},
    {X(XMLDeclMustBeFirst), "Deklaracja XML musi stać na samym początku pliku."},
    {X(XMLVersionRequired)},
    {X(StandaloneNotLegal)},
    {X(EncodingRequired)},
    {X(ColonNotLegalWithNS)},
    {X(XMLException_Fatal)},
    {X(BadSchemaLocation), "Atrybut schemaLocation nie zawiera par przestrzeń nazw – położenie."},
    {X(SchemaScanFatalError), "Poważny błąd podczas wczytywania schematu."},
    {X(IllegalRefInStandalone)},
    {X(PEBetweenDecl)},
    {X(NoEmptyStrNamespace)},
    {X(NoUseOfxmlnsAsPrefix)},
    {X(NoUseOfxmlnsURI)},
    {X(PrefixXMLNotMatchXMLURI)},
    {X(XMLURINotMatchXMLPrefix)},
    {X(NoXMLNSAsElementPrefix)},
    {X(CT_SimpleTypeChildRequired)},
    {X(InvalidRootElemInDOCTYPE)},
    {X(InvalidElementName), "Niepoprawna nazwa elementu {0}."},
    {X(InvalidAttrName), "Niepoprawna nazwa atrybutu {0}."},
    {X(InvalidEntityRefName)},
    {X(DuplicateDocTypeDecl)},
    {X(XIncludeOrphanFallback)},
    {X(XIncludeNoHref)},
    {X(XIncludeXPointerNotSupported)},
    {X(XIncludeInvalidParseVal)},
    {X(XIncludeMultipleFallbackElems)},
    {X(XIncludeIncludeFailedNoFallback)},
    {X(XIncludeCircularInclusionLoop)},
    {X(XIncludeCircularInclusionDocIncludesSelf)},
    {X(XIncludeDisallowedChild)},
    {X(XIncludeConflictingNotation)},
    {X(XIncludeConflictingEntity)},
    {E(Scan_CouldNotOpenSource_Warning), "Nie można otworzyć dokumentu {0}."},
    {E(File_CouldNotOpenFile), "Nie można otworzyć pliku {0}."},
    {E(File_CouldNotGetCurPos)},
    {E(File_CouldNotCloseFile)},
    {E(File_CouldNotSeekToEnd)},
    {E(File_CouldNotSeekToPos)},
    {E(File_CouldNotDupHandle)},
    {E(File_CouldNotReadFromFile), "Nie można odczytać danych z pliku."},
    {E(File_CouldNotWriteToFile)},
    {E(File_CouldNotResetFile)},
    {E(File_CouldNotGetSize)},
    {E(File_CouldNotGetBasePathName)},
    {E(Gen_ParseInProgress)},
    {E(Gen_NoDTDValidator)},
    {E(Gen_CouldNotOpenDTD)},
    {E(Gen_CouldNotOpenExtEntity), "Nie można otworzyć zewnętrznej encji {0}."},
    {E(Gen_UnexpectedEOF), "Nieoczekiwany koniec pliku."},
    {E(NetAcc_InternalError)},
    {E(NetAcc_LengthError)},
    {E(NetAcc_InitFailed)},
    {E(NetAcc_TargetResolution), "Nie można odnaleźć serwera {0}."},
    {E(NetAcc_CreateSocket)},
    {E(NetAcc_ConnSocket), "Nie można połączyć się z adresem {0}."},
    {E(NetAcc_WriteSocket)},
    {E(NetAcc_ReadSocket)},
    {E(NetAcc_UnsupportedMethod)},
    {E(Reader_BadAutoEncoding)},
    {E(Reader_CouldNotDecodeFirstLine),
        "Nie można odczytać pierwszego wiersza {0} w zadeklarowanym kodowaniu."},
    {E(Reader_NelLsepinDecl)},
    {E(Reader_SrcOfsNotSupported)},
    {E(Reader_EncodingStrRequired)},
    {E(Scan_CouldNotOpenSource), "Nie można otworzyć dokumentu {0}."},
    {E(Scan_UnbalancedStartEnd)},
    {E(Scan_BadPScanToken)},
    {E(Trans_Unrepresentable)},
    {E(Trans_BadSrcSeq), "Niepoprawny ciąg bajtów w zadeklarowanym kodowaniu pliku."},
    {E(Trans_BadSrcCP)},
    {E(Trans_BadTrailingSurrogate)},
    {E(Trans_CantCreateCvtrFor), "Nieznane kodowanie „{0}”."},
    {E(URL_MalformedURL)},
    {E(URL_UnsupportedProto)},
    {E(URL_UnsupportedProto1)},
    {E(URL_NoProtocolPresent)},
    {E(URL_ExpectingTwoSlashes)},
    {E(URL_RelativeBaseURL)},
    {E(URL_BadPortField)},
    {E(UTF8_FormatError), "Niepoprawny bajt {1} na pozycji {0} ciągu {2}-bajtowego UTF-8."},
    {E(UTF8_Invalid_3BytesSeq)},
    {E(UTF8_Irregular_3BytesSeq)},
    {E(UTF8_Invalid_4BytesSeq)},
    {E(UTF8_Exceeds_BytesLimit)},
    {E(Gen_NoSchemaValidator)},
    {E(VALUE_NotMatch_Pattern), "{subject}: wartość „{0}” nie pasuje do wzorca {1}{oftype}."},
    {E(VALUE_Not_Base64), "{subject}: „{0}” nie jest poprawnym zapisem Base64."},
    {E(VALUE_Not_HexBin), "{subject}: „{0}” nie jest poprawnym zapisem szesnastkowym."},
    {E(VALUE_GT_maxLen),
        "{subject}: wartość „{0}” ma długość {1}, większą niż dozwolona{oftype} ({2})."},
    {E(VALUE_LT_minLen),
        "{subject}: wartość „{0}” ma długość {1}, mniejszą niż wymagana{oftype} ({2})."},
    {E(VALUE_NE_Len), "{subject}: wartość „{0}” ma długość {1}, inną niż wymagana{oftype} ({2})."},
    {E(VALUE_NotIn_Enumeration),
        "{subject}: wartość „{0}” nie należy do dozwolonych wartości{oftype}{values}."},
    {E(VALUE_exceed_totalDigit),
        "{subject}: wartość {0} ma {1} cyfr, więcej niż dozwolone{oftype} ({2})."},
    {E(VALUE_exceed_fractDigit),
        "{subject}: wartość {0} ma {1} cyfr po przecinku, więcej niż dozwolone{oftype} ({2})."},
    {E(VALUE_exceed_maxIncl),
        "{subject}: wartość {0} jest większa niż największa dozwolona{oftype} ({1})."},
    {E(VALUE_exceed_maxExcl), "{subject}: wartość {0} nie jest mniejsza od granicy {1}{oftype}."},
    {E(VALUE_exceed_minIncl),
        "{subject}: wartość {0} jest mniejsza niż najmniejsza dozwolona{oftype} ({1})."},
    {E(VALUE_exceed_minExcl), "{subject}: wartość {0} nie jest większa od granicy {1}{oftype}."},
    {E(VALUE_WS_replaced)},
    {E(VALUE_WS_collapsed)},
    {E(VALUE_Invalid_NCName), "{subject}: „{0}” nie jest poprawną nazwą (NCName)."},
    {E(VALUE_Invalid_Name), "{subject}: „{0}” nie jest poprawną wartością {1}."},
    {E(VALUE_ID_Not_Unique), "{subject}: identyfikator „{0}” powtarza się w pliku."},
    {E(VALUE_ENTITY_Invalid)},
    {E(VALUE_QName_Invalid), "{subject}: „{0}” nie jest poprawną nazwą kwalifikowaną."},
    {E(VALUE_NOTATION_Invalid)},
    {E(VALUE_no_match_memberType),
        "{subject}: wartość „{0}” nie pasuje do żadnego z typów składowych{oftype}."},
    {E(VALUE_URI_Malformed), "{subject}: „{0}” nie jest poprawnym adresem URI."},
    {E(XMLNUM_emptyString), "{subject}: wartość jest pusta, a oczekiwano liczby{oftype}."},
    {E(XMLNUM_WSString)},
    {E(XMLNUM_2ManyDecPoint),
        "{subject}: wartość ma więcej niż jeden przecinek dziesiętny{oftype}."},
    {E(XMLNUM_Inv_chars), "{subject}: wartość nie jest poprawną liczbą{oftype}."},
    {E(XMLNUM_null_ptr)},
    {E(XMLNUM_URI_Component_Empty)},
    {E(XMLNUM_URI_Component_for_GenURI_Only)},
    {E(XMLNUM_URI_Component_Invalid_EscapeSequence)},
    {E(XMLNUM_URI_Component_Invalid_Char)},
    {E(XMLNUM_URI_Component_Set_Null)},
    {E(XMLNUM_URI_Component_Not_Conformant)},
    {E(XMLNUM_URI_No_Scheme)},
    {E(XMLNUM_URI_NullHost)},
    {E(XMLNUM_URI_NullPath)},
    {E(XMLNUM_URI_PortNo_Invalid)},
    {E(XMLNUM_DBL_FLT_InvalidType)},
    {E(Out_Of_Memory)},
    {E(DateTime_dt_invalid)},
    {E(DateTime_dt_missingT),
        "{subject}: w dacie z czasem „{0}” brakuje litery T między datą a czasem."},
    {E(DateTime_gDay_invalid)},
    {E(DateTime_gMth_invalid)},
    {E(DateTime_gMthDay_invalid)},
    {E(DateTime_dur_invalid)},
    {E(DateTime_dur_Start_dashP)},
    {E(DateTime_dur_noP)},
    {E(DateTime_dur_DashNotFirst)},
    {E(DateTime_dur_inv_b4T)},
    {E(DateTime_dur_NoTimeAfterT)},
    {E(DateTime_dur_NoElementAtAll)},
    {E(DateTime_dur_inv_seconds)},
    {E(DateTime_date_incomplete), "{subject}: data „{0}” jest niepełna (oczekiwano RRRR-MM-DD)."},
    {E(DateTime_date_invalid)},
    {E(DateTime_time_incomplete), "{subject}: czas „{0}” jest niepełny (oczekiwano gg:mm:ss)."},
    {E(DateTime_time_invalid)},
    {E(DateTime_ms_noDigit)},
    {E(DateTime_ym_incomplete)},
    {E(DateTime_ym_invalid)},
    {E(DateTime_year_invalid)},
    {E(DateTime_year_tooShort), "{subject}: rok w „{0}” musi mieć co najmniej cztery cyfry."},
    {E(DateTime_year_leadingZero)},
    {E(DateTime_ym_noMonth)},
    {E(DateTime_tz_noUTCsign)},
    {E(DateTime_tz_stuffAfterZ)},
    {E(DateTime_tz_invalid), "{subject}: strefa czasowa w „{0}” jest niepoprawna."},
    {E(DateTime_year_zero)},
    {E(DateTime_mth_invalid), "{subject}: w dacie „{0}” miesiąc musi być liczbą od 1 do 12."},
    {E(DateTime_day_invalid), "{subject}: w dacie „{0}” dzień musi być liczbą od 1 do {1}."},
    {E(DateTime_hour_invalid), "{subject}: w czasie „{0}” godzina musi być liczbą od 0 do 23."},
    {E(DateTime_min_invalid), "{subject}: w czasie „{0}” minuty muszą być liczbą od 0 do 59."},
    {E(DateTime_second_invalid), "{subject}: w czasie „{0}” sekundy muszą być liczbą od 0 do 60."},
    {E(DateTime_tz_hh_invalid)},
    {E(VALUE_QName_Invalid2), "{subject}: nazwa „{0}” ma nieznany prefiks."},
};

#undef V
#undef X
#undef E

// The start of a kind's name in its domain, needed by FindingKindName for codes that Kinds does
// not list. It has to match the strings in the V, X and E macros, or listed and unlisted kinds of
// one domain would be named differently.
const char *DomainPrefix(FindingDomain domain)
{
    // There is no default label, so a compiler that checks switches over enumerations can point
    // out a domain added later. Exception leaves the switch and takes the return below it, which
    // also gives the function a result for every value.
    switch (domain) {
    case FindingDomain::Xml:
        return "XMLErrs.";
    case FindingDomain::Validity:
        return "XMLValid.";
    case FindingDomain::Exception:
        break;
    }
    return "XMLExcepts.";
}

// The domain's name as the parser's message loader expects it. Codes are numbered separately in
// each domain, so a code looked up under the wrong name would yield the template of another
// message, and MessageParameters would then find no match or cut out the wrong values.
const XMLCh *DomainName(FindingDomain domain)
{
    switch (domain) {
    case FindingDomain::Xml:
        return xc::XMLUni::fgXMLErrDomain;
    case FindingDomain::Validity:
        return xc::XMLUni::fgValidityDomain;
    case FindingDomain::Exception:
        break;
    }
    return xc::XMLUni::fgExceptDomain;
}

// A message template cut at its placeholders: text, then {parameter} and text in turn.
struct Template
{
    // The fixed pieces, one more than there are parameters: texts[i] stands before parameters[i]
    // and texts[i + 1] after it. Pieces may be empty, which keeps this pairing true for
    // placeholders at either end or side by side.
    std::vector<std::string> texts;
    // The numbers as written in the placeholders, in order of appearance. That order need not be
    // ascending, and a number may occur twice, so a position in this list is not the number of the
    // value.
    std::vector<int> parameters;
    // Tells an entry just created in the map from one already looked up. It is also set when the
    // message could not be loaded, so a template without texts and parameters can be a known one.
    bool known = false;
};

// Cuts the text in one pass, collecting characters into piece until a placeholder closes it. "a
// {0} b {1}" gives the texts "a ", " b " and "", and the parameters 0 and 1. A text without
// placeholders gives a single piece and no parameters.
Template ParseTemplate(const std::string &text)
{
    Template parsed;
    parsed.known = true;
    std::string piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a brace, one digit and a closing brace make a placeholder; the length test keeps
        // both looks ahead inside the text. Anything else stays literal: in "{10}" the character
        // after the 1 is not a closing brace, so all four characters go into the piece.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9'
            && text[i + 2] == '}') {
            // Pushed even when empty, as for a template that begins with a placeholder; otherwise
            // texts and parameters would no longer line up.
            parsed.texts.push_back(std::move(piece));
            // A moved-from string is valid but its content is unspecified, so it has to be emptied
            // before the next piece is collected.
            piece.clear();
            parsed.parameters.push_back(text[i + 1] - '0');
            // Skips the digit and the closing brace; the loop's own increment takes the third
            // character of the placeholder.
            i += 2;
        } else {
            piece += text[i];
        }
    }
    // What follows the last placeholder, or the whole text if there was none. Thanks to this push
    // a parsed template has at least one text, which the front() and back() of MessageParameters
    // rely on.
    parsed.texts.push_back(std::move(piece));
    return parsed;
}

// The templates of the messages met so far, read from the parser's catalogue once each.
const Template &TemplateOf(FindingDomain domain, unsigned code)
{
    // Guards the map and its entries for callers on several threads. It is held while a message is
    // loaded too, so two threads meeting the same code at once do not both load it; the second
    // waits and finds the entry known.
    static std::mutex lock;
    static std::map<std::pair<FindingDomain, unsigned>, Template> templates;
    const std::lock_guard guard(lock);
    // Creates an empty entry with known false when the message is met for the first time. The
    // domain is part of the key because the same code number means different messages in different
    // domains.
    Template &entry = templates[{domain, code}];
    if (!entry.known) {
        // The loader is made only for a message not looked up before and is deleted at the end of
        // this block. The Xerces platform must be initialised by then, since its message loading
        // depends on it.
        const std::unique_ptr<xc::XMLMsgLoader> loader(
            xc::XMLPlatformUtils::loadMsgSet(DomainName(domain)));
        // The loader is told 1023 characters, which leaves the last place of the buffer for the
        // terminating null.
        XMLCh text[1024];
        if (loader && loader->loadMsg(code, text, 1023))
            entry = ParseTemplate(U8(text));
        // ParseTemplate has set this already, so the line matters when loading failed: the entry
        // then stays without parameters and is not tried again, and MessageParameters returns no
        // values for that message for the rest of the run.
        entry.known = true;
    }
    // The reference is used after the lock is released. That holds because a std::map does not
    // move its entries when others are added, nothing is erased from it, and an entry is not
    // written again once it is known.
    return entry;
}

} // namespace

// Hands out the table itself, not a copy, so its elements are the very objects that the two
// FindFindingKind lookups point at.
const std::vector<FindingKind> &FindingKinds()
{
    return Kinds;
}

// Finds a kind by the parser's own numbers. Null means that the table does not list the code,
// which callers must expect: FindingKindName, for one, then makes up a name from the number.
const FindingKind *FindFindingKind(FindingDomain domain, unsigned code)
{
    // Built on the first call, which the language lets only one thread do while others wait. It is
    // never rebuilt, so a call made while another source file's static objects are being
    // initialised could fix it on a still empty table. If two rows had the same domain and code,
    // emplace would keep the first.
    static const std::unordered_map<std::uint64_t, const FindingKind *> byCode = [] {
        std::unordered_map<std::uint64_t, const FindingKind *> all;
        for (const FindingKind &kind : Kinds)
            all.emplace(
                (std::uint64_t {static_cast<unsigned>(kind.domain)} << 32) | kind.code, &kind);
        return all;
    }();
    // Domain and code are packed into one number, the domain in the upper 32 bits: code 5 in a
    // domain of value 1 becomes 0x100000005. The widening to 64 bits has to come before the shift,
    // and the packing must be the same as where the map is filled.
    const auto known = byCode.find((std::uint64_t {static_cast<unsigned>(domain)} << 32) | code);
    return known == byCode.end() ? nullptr : known->second;
}

// Finds a kind by its full name, prefix included and case respected: "XMLValid.IDNotDeclared" is
// found, "IDNotDeclared" is not. Made-up names of unlisted codes, such as "XMLErrs." followed by a
// number, give null.
const FindingKind *FindFindingKind(std::string_view name)
{
    // The keys are views of the names held by the table's rows, not copies, so they are good only
    // as long as the rows stay as they are. Like the map by code, this one is filled once, on the
    // first call.
    static const std::unordered_map<std::string_view, const FindingKind *> byName = [] {
        std::unordered_map<std::string_view, const FindingKind *> all;
        for (const FindingKind &kind : Kinds)
            all.emplace(kind.name, &kind);
        return all;
    }();
    const auto known = byName.find(name);
    return known == byName.end() ? nullptr : known->second;
}

// Turns a kind's name into the key of its reason text: "XMLValid.IC_KeyNotFound" becomes
// "msgReason_XMLValid_IC_KeyNotFound". The name is not checked against the table, so an unlisted
// kind gets a key as well, and an empty name gives just "msgReason_".
std::string FindingReasonKey(const std::string &kindName)
{
    std::string key = "msgReason_" + kindName;
    // Replaces every dot, not just the one after the prefix; underscores already in the name stay,
    // so the key cannot be turned back into the name with certainty.
    std::replace(key.begin(), key.end(), '.', '_');
    return key;
}

// Gives a name to any code. A listed one gets the name from its row, which FindFindingKind finds
// again by that name; for the rest the name is built here.
std::string FindingKindName(FindingDomain domain, unsigned code)
{
    if (const FindingKind *kind = FindFindingKind(domain, code))
        return kind->name;
    // The number keeps unlisted codes distinct from each other, and the prefix keeps equal numbers
    // of different domains apart, so findings counted by kind name do not run together.
    return DomainPrefix(domain) + std::to_string(code);
}

// Recovers the values the parser put into a message by laying its template over the finished text.
// With the template "Unknown {0} in {1}", the text "Unknown a in b" gives "a" and "b". An empty
// result means that the message has no values, that its template could not be loaded or that the
// text does not fit it; the caller cannot tell which.
std::vector<std::string> MessageParameters(
    FindingDomain domain, unsigned code, std::string_view text)
{
    // This is the template from the parser's catalogue, not the Polish text of Kinds, so the text
    // passed in has to be the message as the parser worded it.
    const Template &pattern = TemplateOf(domain, code);
    // Covers messages without placeholders and those that failed to load. The steps below need at
    // least one parameter: max_element must not be given an empty range to dereference, and texts
    // may be empty after a failed load.
    if (pattern.parameters.empty())
        return {};
    // With at least one parameter there are at least two texts, so the first and the last are
    // separate pieces and each can be matched on its own.
    const std::string &first = pattern.texts.front();
    const std::string &last = pattern.texts.back();
    // The length test keeps the opening and closing texts from sharing characters. With "ab{0}ba",
    // the text "aba" starts and ends correctly but has 3 characters where the fixed pieces need 4;
    // let through, it would put end at 1, before the value's start at 2.
    if (!text.starts_with(first) || text.size() < first.size() + last.size()
        || !text.ends_with(last))
        return {};
    // Sized by the highest number used, not by how many placeholders there are, so that the value
    // of {n} can stand at index n. A template that uses only {1} gives two values, the first of
    // them empty.
    std::vector<std::string> values(static_cast<std::size_t>(*std::max_element(
                                        pattern.parameters.begin(), pattern.parameters.end()))
        + 1);
    // Start of the value being read. It moves on over each value and the fixed text behind it.
    std::size_t at = first.size();
    // Where the closing text begins, which is as far as the last value can reach.
    const std::size_t end = text.size() - last.size();
    for (std::size_t p = 0; p < pattern.parameters.size(); ++p) {
        // The last value runs to the closing text without any search, so it may itself contain the
        // texts that separate the others.
        std::size_t stop = end;
        // Taking the first match means that a value containing its own separator is cut short.
        // With "{0}-{1}", the text "a-b-c" gives "a" and "b-c". Between two adjacent placeholders
        // the separator is empty and matches at once, so the first value is empty and the second
        // takes the rest.
        if (p + 1 < pattern.parameters.size()) {
            // Each value runs to the first place where the text that follows it appears.
            stop = text.find(pattern.texts[p + 1], at);
            // A separator that turns up only inside the closing text counts as not found. The
            // whole result is then dropped rather than returned half filled, since a caller could
            // not tell which values were real.
            if (stop == std::string_view::npos || stop > end)
                return {};
        }
        // Stored under the placeholder's number, not its position: with "{1} of {0}" the first
        // value found goes to index 1. If a number occurs twice, the later value replaces the
        // earlier one.
        values[static_cast<std::size_t>(pattern.parameters[p])]
            = std::string(text.substr(at, stop - at));
        // Steps over the fixed text that ended this value. After the last parameter that text is
        // the closing one, which brings the position to the end of the message.
        at = stop + pattern.texts[p + 1].size();
    }
    if (at != text.size())
        return {};
    return values;
}
