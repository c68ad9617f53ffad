<?xml version="1.0" encoding="UTF-8"?>
<gml:FeatureCollection xmlns:gml="http://www.opengis.net/gml/3.2" xmlns:egb="ewidencjaGruntowIBudynkow:1.0" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xlink="http://www.w3.org/1999/xlink" gml:id="PL.PZGIK.1465.FC" xsi:schemaLocation="ewidencjaGruntowIBudynkow:1.0 EGIB_1.10.XSD http://www.opengis.net/gml/3.2 http://schemas.opengis.net/gml/3.2.1/gml.xsd">
  <gml:featureMember>
    <egb:EGB_PunktGraniczny gml:id="PL.PZGIK.1465.PG1">
      <egb:idIIP>
        <egb:EGB_IdentyfikatorIIP>
          <egb:lokalnyId>a1b2c3d4-0000-4000-8000-000000000001</egb:lokalnyId>
          <egb:przestrzenNazw>PL.PZGiK.1465.EGiB</egb:przestrzenNazw>
        </egb:EGB_IdentyfikatorIIP>
      </egb:idIIP>
      <egb:startObiekt>2023-05-11T10:00:00</egb:startObiekt>
      <egb:startWersjaObiekt>2023-05-10T10:00:00</egb:startWersjaObiekt>
      <egb:geometria>
        <gml:Point gml:id="PL.PZGIK.1465.PG1.G" srsName="urn:ogc:def:crs:EPSG::2178">
          <gml:pos>5787654.12 7501234.51</gml:pos>
        </gml:Point>
      </egb:geometria>
      <egb:idPunktu>146501_1.0001.1</egb:idPunktu>
      <egb:spelnienieWarunkowDokl>1</egb:spelnienieWarunkowDokl>
      <egb:rodzajStabilizacji>1</egb:rodzajStabilizacji>
      <egb:dodatkoweInformacje>Punkt przy ulicy Źródlanej, ogrodzenie żółte</egb:dodatkoweInformacje>
    </egb:EGB_PunktGraniczny>
  </gml:featureMember>
  <gml:featureMember>
    <egb:EGB_PunktGraniczny gml:id="PL.PZGIK.1465.PG2">
      <egb:idIIP>
        <egb:EGB_IdentyfikatorIIP>
          <egb:lokalnyId>a1b2c3d4-0000-4000-8000-000000000002</egb:lokalnyId>
          <egb:przestrzenNazw>PL.PZGiK.1465.EGiB</egb:przestrzenNazw>
        </egb:EGB_IdentyfikatorIIP>
      </egb:idIIP>
      <egb:startObiekt>2023-05-12T10:00:00</egb:startObiekt>
      <egb:startWersjaObiekt>2023-05-10T10:00:00</egb:startWersjaObiekt>
      <egb:geometria>
        <gml:Point gml:id="PL.PZGIK.1465.PG2.G" srsName="urn:ogc:def:crs:EPSG::2178">
          <gml:pos>5787654.12 7501234.52</gml:pos>
        </gml:Point>
      </egb:geometria>
      <egb:idPunktu>146501_1.0001.2</egb:idPunktu>
      <egb:spelnienieWarunkowDokl>1</egb:spelnienieWarunkowDokl>
      <egb:rodzajStabilizacji>1</egb:rodzajStabilizacji>
      <egb:dodatkoweInformacje>Punkt przy ulicy Źródlanej, ogrodzenie żółte</egb:dodatkoweInformacje>
    </egb:EGB_PunktGraniczny>
  </gml:featureMember>
</gml:FeatureCollection>
