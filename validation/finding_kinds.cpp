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
#include <map>
#include <memory>
#include <mutex>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

#define V(code) FindingDomain::Validity, xc::XMLValid::code, "XMLValid." #code
#define X(code) FindingDomain::Xml, xc::XMLErrs::code, "XMLErrs." #code
#define E(code) FindingDomain::Exception, xc::XMLExcepts::code, "XMLExcepts." #code

const std::vector<FindingKind> Kinds = {
    {V(ElementNotDefined)},
    {V(AttNotDefined), nullptr, 0},
    {V(NotationNotDeclared)},
    {V(RootElemNotLikeDocType)},
    {V(RequiredAttrNotProvided), nullptr, 0},
    {V(ElementNotValidForContent)},
    {V(BadIDAttrDefType)},
    {V(InvalidEmptyAttValue)},
    {V(ElementAlreadyExists)},
    {V(MultipleIdAttrs)},
    {V(ReusedIDValue)},
    {V(IDNotDeclared)},
    {V(UnknownNotRefAttr), nullptr, 0},
    {V(UndeclaredElemInDocType)},
    {V(EmptyNotValidForContent)},
    {V(AttNotDefinedForElement), nullptr, 0},
    {V(BadEntityRefAttr), nullptr, 1},
    {V(UnknownEntityRefAttr), nullptr, 0},
    {V(ColonNotValidWithNS)},
    {V(NotEnoughElemsForCM)},
    {V(NoCharDataInCM)},
    {V(DoesNotMatchEnumList), nullptr, 1},
    {V(AttrValNotName), nullptr, 1},
    {V(NoMultipleValues), nullptr, 0},
    {V(NotSameAsFixedValue), nullptr, 0},
    {V(RepElemInMixed)},
    {V(FeatureUnsupported)},
    {V(GroupContentRestricted)},
    {V(UnknownBaseDatatype)},
    {V(NoContentForRef)},
    {V(DatatypeError)},
    {V(ProhibitedAttributePresent), nullptr, 0},
    {V(IllegalXMLSpace)},
    {V(WrongTargetNamespace)},
    {V(SimpleTypeHasChild)},
    {V(NoDatatypeValidatorForSimpleType)},
    {V(GrammarNotFound)},
    {V(DisplayErrorMessage)},
    {V(NillNotAllowed)},
    {V(NilAttrNotEmpty)},
    {V(FixedDifferentFromActual)},
    {V(NoDatatypeValidatorForAttribute), nullptr, 0},
    {V(GenericError)},
    {V(ElementNotQualified)},
    {V(ElementNotUnQualified)},
    {V(VC_IllegalRefInStandalone)},
    {V(NoDefAttForStandalone), nullptr, 0},
    {V(NoAttNormForStandalone), nullptr, 0},
    {V(NoWSForStandalone)},
    {V(VC_EntityNotFound)},
    {V(PartialMarkupInPE)},
    {V(DatatypeValidationFailure)},
    {V(UniqueParticleAttributionFail)},
    {V(NoAbstractInXsiType)},
    {V(NoDirectUseAbstractElement)},
    {V(NoUseAbstractType)},
    {V(BadXsiType)},
    {V(NonDerivedXsiType)},
    {V(ElemNoSubforBlock)},
    {V(TypeNoSubforBlock)},
    {V(AttributeNotQualified), nullptr, 0},
    {V(AttributeNotUnQualified), nullptr, 0},
    {V(IC_FieldMultipleMatch)},
    {V(IC_UnknownField)},
    {V(IC_AbsentKeyValue)},
    {V(IC_KeyNotEnoughValues)},
    {V(IC_KeyMatchesNillable)},
    {V(IC_DuplicateUnique)},
    {V(IC_DuplicateKey)},
    {V(IC_KeyRefOutOfScope)},
    {V(IC_KeyNotFound)},
    {V(NonWSContent)},
    {V(EmptyElemNotationAttr)},
    {V(EmptyElemHasContent)},
    {V(ElemOneNotationAttr)},
    {V(AttrDupToken), nullptr, 0},
    {V(ElemChildrenHasInvalidWS)},
    {X(NotationAlreadyExists)},
    {X(AttListAlreadyExists)},
    {X(ContradictoryEncoding)},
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
    {X(ExpectedCommentOrCDATA)},
    {X(ExpectedAttrName)},
    {X(ExpectedNotationName)},
    {X(NoRepInMixed)},
    {X(ExpectedDefAttrDecl)},
    {X(ExpectedEqSign)},
    {X(ExpectedElementName)},
    {X(CommentsMustStartWith)},
    {X(InvalidDocumentStructure)},
    {X(ExpectedDeclString)},
    {X(BadXMLVersion)},
    {X(UnsupportedXMLVersion)},
    {X(UnterminatedXMLDecl)},
    {X(BadXMLEncoding)},
    {X(BadStandalone)},
    {X(UnterminatedComment)},
    {X(PINameExpected)},
    {X(UnterminatedPI)},
    {X(InvalidCharacter)},
    {X(UnterminatedStartTag)},
    {X(ExpectedAttrValue)},
    {X(UnterminatedEndTag)},
    {X(ExpectedAttributeType)},
    {X(ExpectedEndOfTagX)},
    {X(ExpectedMarkup)},
    {X(NotValidAfterContent)},
    {X(ExpectedComment)},
    {X(ExpectedCommentOrPI)},
    {X(ExpectedWhitespace)},
    {X(NoRootElemInDOCTYPE)},
    {X(ExpectedQuotedString)},
    {X(ExpectedPublicId)},
    {X(InvalidPublicIdChar)},
    {X(UnterminatedDOCTYPE)},
    {X(InvalidCharacterInIntSubset)},
    {X(UnexpectedWhitespace)},
    {X(InvalidCharacterInAttrValue)},
    {X(ExpectedMarkupDecl)},
    {X(TextDeclNotLegalHere)},
    {X(ConditionalSectInIntSubset)},
    {X(ExpectedPEName)},
    {X(UnterminatedEntityDecl)},
    {X(InvalidCharacterRef)},
    {X(UnterminatedCharRef)},
    {X(ExpectedEntityRefName)},
    {X(EntityNotFound)},
    {X(NoUnparsedEntityRefs)},
    {X(UnterminatedEntityRef)},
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
    {X(MoreEndThanStartTags)},
    {X(ExpectedOpenParen)},
    {X(AttrAlreadyUsedInSTag), nullptr, 0},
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
    {X(BadSequenceInCharData)},
    {X(IllegalSequenceInComment)},
    {X(UnterminatedCDATASection)},
    {X(ExpectedNDATA)},
    {X(NDATANotValidForPE)},
    {X(HexRadixMustBeLowerCase)},
    {X(DeclStringRep)},
    {X(DeclStringsInWrongOrder)},
    {X(NoExtRefsInAttValue)},
    {X(XMLDeclMustBeLowerCase)},
    {X(ExpectedEntityValue)},
    {X(BadDigitForRadix)},
    {X(EndedWithTagsOnStack)},
    {X(NestedCDATA)},
    {X(UnknownPrefix)},
    {X(PartialTagMarkupError)},
    {X(EmptyMainEntity)},
    {X(CDATAOutsideOfContent)},
    {X(Unexpected2ndSurrogateChar)},
    {X(NoPIStartsWithXML)},
    {X(XMLDeclMustBeFirst)},
    {X(XMLVersionRequired)},
    {X(StandaloneNotLegal)},
    {X(EncodingRequired)},
    {X(ColonNotLegalWithNS)},
    {X(XMLException_Fatal)},
    {X(BadSchemaLocation)},
    {X(SchemaScanFatalError)},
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
    {X(InvalidElementName)},
    {X(InvalidAttrName)},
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
    {E(Scan_CouldNotOpenSource_Warning)},
    {E(File_CouldNotOpenFile)},
    {E(File_CouldNotGetCurPos)},
    {E(File_CouldNotCloseFile)},
    {E(File_CouldNotSeekToEnd)},
    {E(File_CouldNotSeekToPos)},
    {E(File_CouldNotDupHandle)},
    {E(File_CouldNotReadFromFile)},
    {E(File_CouldNotWriteToFile)},
    {E(File_CouldNotResetFile)},
    {E(File_CouldNotGetSize)},
    {E(File_CouldNotGetBasePathName)},
    {E(Gen_ParseInProgress)},
    {E(Gen_NoDTDValidator)},
    {E(Gen_CouldNotOpenDTD)},
    {E(Gen_CouldNotOpenExtEntity)},
    {E(Gen_UnexpectedEOF)},
    {E(NetAcc_InternalError)},
    {E(NetAcc_LengthError)},
    {E(NetAcc_InitFailed)},
    {E(NetAcc_TargetResolution)},
    {E(NetAcc_CreateSocket)},
    {E(NetAcc_ConnSocket)},
    {E(NetAcc_WriteSocket)},
    {E(NetAcc_ReadSocket)},
    {E(NetAcc_UnsupportedMethod)},
    {E(Reader_BadAutoEncoding)},
    {E(Reader_CouldNotDecodeFirstLine)},
    {E(Reader_NelLsepinDecl)},
    {E(Reader_SrcOfsNotSupported)},
    {E(Reader_EncodingStrRequired)},
    {E(Scan_CouldNotOpenSource)},
    {E(Scan_UnbalancedStartEnd)},
    {E(Scan_BadPScanToken)},
    {E(Trans_Unrepresentable)},
    {E(Trans_BadSrcSeq)},
    {E(Trans_BadSrcCP)},
    {E(Trans_BadTrailingSurrogate)},
    {E(Trans_CantCreateCvtrFor)},
    {E(URL_MalformedURL)},
    {E(URL_UnsupportedProto)},
    {E(URL_UnsupportedProto1)},
    {E(URL_NoProtocolPresent)},
    {E(URL_ExpectingTwoSlashes)},
    {E(URL_RelativeBaseURL)},
    {E(URL_BadPortField)},
    {E(UTF8_FormatError)},
    {E(UTF8_Invalid_3BytesSeq)},
    {E(UTF8_Irregular_3BytesSeq)},
    {E(UTF8_Invalid_4BytesSeq)},
    {E(UTF8_Exceeds_BytesLimit)},
    {E(Gen_NoSchemaValidator)},
    {E(VALUE_NotMatch_Pattern)},
    {E(VALUE_Not_Base64)},
    {E(VALUE_Not_HexBin)},
    {E(VALUE_GT_maxLen)},
    {E(VALUE_LT_minLen)},
    {E(VALUE_NE_Len)},
    {E(VALUE_NotIn_Enumeration)},
    {E(VALUE_exceed_totalDigit)},
    {E(VALUE_exceed_fractDigit)},
    {E(VALUE_exceed_maxIncl)},
    {E(VALUE_exceed_maxExcl)},
    {E(VALUE_exceed_minIncl)},
    {E(VALUE_exceed_minExcl)},
    {E(VALUE_WS_replaced)},
    {E(VALUE_WS_collapsed)},
    {E(VALUE_Invalid_NCName)},
    {E(VALUE_Invalid_Name)},
    {E(VALUE_ID_Not_Unique)},
    {E(VALUE_ENTITY_Invalid)},
    {E(VALUE_QName_Invalid)},
    {E(VALUE_NOTATION_Invalid)},
    {E(VALUE_no_match_memberType)},
    {E(VALUE_URI_Malformed)},
    {E(XMLNUM_emptyString)},
    {E(XMLNUM_WSString)},
    {E(XMLNUM_2ManyDecPoint)},
    {E(XMLNUM_Inv_chars)},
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
    {E(DateTime_dt_missingT)},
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
    {E(DateTime_date_incomplete)},
    {E(DateTime_date_invalid)},
    {E(DateTime_time_incomplete)},
    {E(DateTime_time_invalid)},
    {E(DateTime_ms_noDigit)},
    {E(DateTime_ym_incomplete)},
    {E(DateTime_ym_invalid)},
    {E(DateTime_year_invalid)},
    {E(DateTime_year_tooShort)},
    {E(DateTime_year_leadingZero)},
    {E(DateTime_ym_noMonth)},
    {E(DateTime_tz_noUTCsign)},
    {E(DateTime_tz_stuffAfterZ)},
    {E(DateTime_tz_invalid)},
    {E(DateTime_year_zero)},
    {E(DateTime_mth_invalid)},
    {E(DateTime_day_invalid)},
    {E(DateTime_hour_invalid)},
    {E(DateTime_min_invalid)},
    {E(DateTime_second_invalid)},
    {E(DateTime_tz_hh_invalid)},
    {E(VALUE_QName_Invalid2)},
};

#undef V
#undef X
#undef E

const char *DomainPrefix(FindingDomain domain)
{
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
    std::vector<std::string> texts;
    std::vector<int> parameters;
    bool known = false;
};

Template ParseTemplate(const std::string &text)
{
    Template parsed;
    parsed.known = true;
    std::string piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9'
            && text[i + 2] == '}') {
            parsed.texts.push_back(std::move(piece));
            piece.clear();
            parsed.parameters.push_back(text[i + 1] - '0');
            i += 2;
        } else {
            piece += text[i];
        }
    }
    parsed.texts.push_back(std::move(piece));
    return parsed;
}

// The templates of the messages met so far, read from the parser's catalogue once each.
const Template &TemplateOf(FindingDomain domain, unsigned code)
{
    static std::mutex lock;
    static std::map<std::pair<FindingDomain, unsigned>, Template> templates;
    const std::lock_guard guard(lock);
    Template &entry = templates[{domain, code}];
    if (!entry.known) {
        const std::unique_ptr<xc::XMLMsgLoader> loader(
            xc::XMLPlatformUtils::loadMsgSet(DomainName(domain)));
        XMLCh text[1024];
        if (loader && loader->loadMsg(code, text, 1023))
            entry = ParseTemplate(U8(text));
        entry.known = true;
    }
    return entry;
}

} // namespace

const std::vector<FindingKind> &FindingKinds()
{
    return Kinds;
}

const FindingKind *FindFindingKind(FindingDomain domain, unsigned code)
{
    // The table is short enough, and findings few enough against the document, for a walk.
    for (const FindingKind &kind : Kinds) {
        if (kind.domain == domain && kind.code == code)
            return &kind;
    }
    return nullptr;
}

std::string FindingReasonKey(const std::string &kindName)
{
    std::string key = "msgReason_" + kindName;
    std::replace(key.begin(), key.end(), '.', '_');
    return key;
}

std::string FindingKindName(FindingDomain domain, unsigned code)
{
    if (const FindingKind *kind = FindFindingKind(domain, code))
        return kind->name;
    return DomainPrefix(domain) + std::to_string(code);
}

std::vector<std::string> MessageParameters(
    FindingDomain domain, unsigned code, std::string_view text)
{
    const Template &pattern = TemplateOf(domain, code);
    if (pattern.parameters.empty())
        return {};
    const std::string &first = pattern.texts.front();
    const std::string &last = pattern.texts.back();
    if (!text.starts_with(first) || text.size() < first.size() + last.size()
        || !text.ends_with(last))
        return {};
    std::vector<std::string> values(static_cast<std::size_t>(*std::max_element(
                                        pattern.parameters.begin(), pattern.parameters.end()))
        + 1);
    std::size_t at = first.size();
    const std::size_t end = text.size() - last.size();
    for (std::size_t p = 0; p < pattern.parameters.size(); ++p) {
        std::size_t stop = end;
        if (p + 1 < pattern.parameters.size()) {
            // Each value runs to the first place where the text that follows it appears.
            stop = text.find(pattern.texts[p + 1], at);
            if (stop == std::string_view::npos || stop > end)
                return {};
        }
        values[static_cast<std::size_t>(pattern.parameters[p])]
            = std::string(text.substr(at, stop - at));
        at = stop + pattern.texts[p + 1].size();
    }
    if (at != text.size())
        return {};
    return values;
}
