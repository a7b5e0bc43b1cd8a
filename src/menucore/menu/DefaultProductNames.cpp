// The default names of the sixteen built-in fryer products, in the ten languages.
//
// Every name is written so that opening it in the name editor and editing it never
// trips the editor's rules: upper case like the fryer display, at most two lines,
// at most 9 characters a line (6 in Katakana), at most 19 shown characters with the
// line break counted as CR LF, and only characters the editor accepts, so the Latin
// languages are written without accents (German umlauts as AE, OE, UE). Within a
// language no two names are equal, since the editor refuses a duplicated name.
#include "menu/DefaultContent.h"

// Columns: English, French, FrenchCanadian, Spanish, Portuguese, German, Swedish,
// Russian, Italian, Katakana. Rows follow the default pictures 01..16.
const char16_t* const defaultProductNames[kDefaultNamedProducts][kLanguageCount] = {
    // 01 fries
    {u"FRENCH\nFRIES", u"POMMES\nFRITES", u"PATATES\nFRITES", u"PATATAS\nFRITAS",
     u"BATATAS\nFRITAS", u"POMMES\nFRITES", u"POMMES\nFRITES", u"КАРТОФЕЛЬ\nФРИ",
     u"PATATINE\nFRITTE", u"フライド\nポテト"},
    // 02 onion rings
    {u"ONION\nRINGS", u"RONDELLES\nD'OIGNON", u"RONDELLES\nD'OIGNON", u"AROS DE\nCEBOLLA",
     u"ANEIS DE\nCEBOLA", u"ZWIEBEL-\nRINGE", u"LOKRINGAR", u"ЛУКОВЫЕ\nКОЛЬЦА",
     u"ANELLI DI\nCIPOLLA", u"オニオン\nリング"},
    // 03 chicken nuggets
    {u"CHICKEN\nNUGGETS", u"NUGGETS\nDE POULET", u"PEPITES\nDE POULET", u"NUGGETS\nDE POLLO",
     u"NUGGETS\nDE FRANGO", u"CHICKEN\nNUGGETS", u"KYCKLING-\nNUGGETS", u"КУРИНЫЕ\nНАГГЕТСЫ",
     u"NUGGETS\nDI POLLO", u"チキン\nナゲット"},
    // 04 crispy chicken (drumstick)
    {u"CRISPY\nCHICKEN", u"POULET\nCROQUANT", u"POULET\nCROQUANT", u"POLLO\nCRUJIENTE",
     u"FRANGO\nCROCANTE", u"KNUSPER-\nHAEHNCHEN", u"KRISPIG\nKYCKLING", u"ХРУСТЯЩАЯ\nКУРИЦА",
     u"POLLO\nCROCCANTE", u"クリスピー\nチキン"},
    // 05 fish fillet
    {u"FISH\nFILLET", u"FILET DE\nPOISSON", u"FILET DE\nPOISSON", u"FILETE DE\nPESCADO",
     u"FILETE DE\nPEIXE", u"FISCH-\nFILET", u"FISKFILE", u"РЫБНОЕ\nФИЛЕ",
     u"FILETTO\nDI PESCE", u"フィッシュ\nフィレ"},
    // 06 chicken strips
    {u"CHICKEN\nSTRIPS", u"LANIERES\nDE POULET", u"LANIERES\nDE POULET", u"TIRAS DE\nPOLLO",
     u"TIRAS DE\nFRANGO", u"HAEHNCHEN\nSTREIFEN", u"KYCKLING-\nSTRIPS", u"КУРИНЫЕ\nСТРИПСЫ",
     u"STRISCE\nDI POLLO", u"チキン\nテンダー"},
    // 07 chicken wings
    {u"CHICKEN\nWINGS", u"AILES DE\nPOULET", u"AILES DE\nPOULET", u"ALITAS DE\nPOLLO",
     u"ASAS DE\nFRANGO", u"HAEHNCHEN\nFLUEGEL", u"KYCKLING-\nVINGAR", u"КУРИНЫЕ\nКРЫЛЫШКИ",
     u"ALETTE\nDI POLLO", u"チキン\nウイング"},
    // 08 chicken patty
    {u"CHICKEN\nPATTY", u"GALETTE\nDE POULET", u"GALETTE\nDE POULET", u"MEDALLON\nDE POLLO",
     u"MEDALHAO\nDE FRANGO", u"HAEHNCHEN\nPATTY", u"KYCKLING-\nBIFF", u"КУРИНАЯ\nКОТЛЕТА",
     u"HAMBURGER\nDI POLLO", u"チキン\nパティ"},
    // 09 spicy chicken
    {u"SPICY\nCHICKEN", u"POULET\nEPICE", u"POULET\nEPICE", u"POLLO\nPICANTE",
     u"FRANGO\nPICANTE", u"SCHARFES\nHAEHNCHEN", u"STARK\nKYCKLING", u"ОСТРАЯ\nКУРИЦА",
     u"POLLO\nPICCANTE", u"スパイシー\nチキン"},
    // 10 hash browns
    {u"HASH\nBROWNS", u"POMMES\nROSTI", u"GALETTES\nDE PATATE", u"TORTITAS\nDE PATATA",
     u"ROSTI DE\nBATATA", u"KARTOFFEL\nPUFFER", u"POTATIS-\nROSTI", u"ДРАНИКИ",
     u"ROSTI DI\nPATATE", u"ハッシュ\nポテト"},
    // 11 apple pie
    {u"APPLE PIE", u"TARTE AUX\nPOMMES", u"TARTE AUX\nPOMMES", u"PASTEL DE\nMANZANA",
     u"TORTA DE\nMACA", u"APFEL-\nTASCHE", u"APPELPAJ", u"ЯБЛОЧНЫЙ\nПИРОЖОК",
     u"TORTA\nDI MELE", u"アップル\nパイ"},
    // 12 cheese sticks
    {u"CHEESE\nSTICKS", u"BATONNETS\nFROMAGE", u"BATONNETS\nFROMAGE", u"PALITOS\nDE QUESO",
     u"PALITOS\nDE QUEIJO", u"KAESE-\nSTICKS", u"OST-\nPINNAR", u"СЫРНЫЕ\nПАЛОЧКИ",
     u"STICK DI\nFORMAGGIO", u"チーズ\nスティック"},
    // 13 jalapeno poppers
    {u"JALAPENO\nPOPPERS", u"JALAPENOS\nFARCIS", u"JALAPENOS\nFARCIS", u"JALAPENOS\nRELLENOS",
     u"PIMENTAS\nRECHEADAS", u"JALAPENOS\nGEFUELLT", u"FYLLDA\nJALAPENOS", u"ХАЛАПЕНЬО\nС СЫРОМ",
     u"JALAPENOS\nRIPIENI", u"ハラペーニョ\nポッパー"},
    // 14 tater tots
    {u"TATER\nTOTS", u"POMMES\nNOISETTES", u"BOUCHEES\nDE PATATE", u"BOLITAS\nDE PATATA",
     u"BOLINHOS\nDE BATATA", u"MINI-\nKROKETTEN", u"MINI-\nKROKETTER", u"МИНИ-\nКРОКЕТЫ",
     u"CROCCHE\nDI PATATE", u"テイター\nトッツ"},
    // 15 churros
    {u"CHURROS", u"CHURROS", u"CHURROS", u"CHURROS",
     u"CHURROS", u"CHURROS", u"CHURROS", u"ЧУРРОС",
     u"CHURROS", u"チュロス"},
    // 16 tortilla chips
    {u"TORTILLA\nCHIPS", u"CHIPS DE\nTORTILLA", u"CHIPS DE\nTORTILLA", u"TOTOPOS",
     u"CHIPS DE\nTORTILLA", u"TORTILLA-\nCHIPS", u"TORTILLA-\nCHIPS", u"ЧИПСЫ\nТОРТИЛЬЯ",
     u"CHIPS DI\nTORTILLA", u"トルティーヤ\nチップス"},
};
