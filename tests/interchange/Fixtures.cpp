/*
 * Holds complete XML dive logs as constants, each mixing ordinary values with ones that are easy
 * to misread. The header must be included: its extern declarations give these const objects
 * external linkage. They are built at program start, so static initialisers in other source files
 * must not rely on them. Whatever stands between the raw string marks is data, so notes on a log
 * belong above it.
 */
#include "Fixtures.h"

namespace Fixtures {

// Values are in SI units: 300.15 K is 27 °C, a tank of 0.012 cubic metres holds 12 litres,
// 20000000 Pa is 200 bar and an interval of 5400 s is 90 minutes. The duration of 2760 s differs
// from the last waypoint's 2700 s, so a test can tell which was used. The rating carries a date of
// its own, which must not be taken for the dive's. All links look alike; only the id they refer to
// tells buddy, site, gas and computer apart.
const QByteArray Uddf3 = R"(<?xml version="1.0" encoding="utf-8"?>
<uddf xmlns="http://www.streit.cc/uddf/3.2/" version="3.2.0">
  <generator><name>Vendor App</name><version>7</version></generator>
  <diver>
    <owner id="me"><personal><firstname>Ann</firstname><lastname>Diver</lastname></personal>
      <equipment><divecomputer id="dc1"><name>Wrist</name><model>X1</model></divecomputer></equipment>
    </owner>
    <buddy id="b1"><personal><firstname>Dirk</firstname><lastname>Hohndel</lastname></personal></buddy>
    <buddy id="b2"><personal><firstname>Linus</firstname></personal></buddy>
  </diver>
  <divesite>
    <site id="s1"><name>Blue Corner</name>
      <geography><location>Koror</location><address><country>Palau</country></address>
        <latitude>7.13</latitude><longitude>134.22</longitude></geography>
      <sitedata><density>1030</density></sitedata>
    </site>
  </divesite>
  <gasdefinitions><mix id="ean32"><name>EAN32</name><o2>0.32</o2><he>0</he></mix></gasdefinitions>
  <profiledata><repetitiongroup id="r1">
    <dive id="d1">
      <informationbeforedive>
        <link ref="b1"/><link ref="b2"/><link ref="s1"/>
        <divenumber>17</divenumber>
        <datetime>2014-04-02T10:05:00</datetime>
        <airtemperature>300.15</airtemperature>
        <surfaceintervalbeforedive><passedtime>5400</passedtime></surfaceintervalbeforedive>
      </informationbeforedive>
      <tankdata><link ref="ean32"/><tankvolume>0.012</tankvolume>
        <tankpressurebegin>20000000</tankpressurebegin><tankpressureend>5000000</tankpressureend></tankdata>
      <samples>
        <waypoint><depth>0</depth><divetime>0</divetime><temperature>301.15</temperature></waypoint>
        <waypoint><depth>18.5</depth><divetime>120</divetime><temperature>299.15</temperature></waypoint>
        <waypoint><depth>3</depth><divetime>2700</divetime></waypoint>
      </samples>
      <informationafterdive>
        <greatestdepth>18.5</greatestdepth>
        <diveduration>2760</diveduration>
        <equipmentused><link ref="dc1"/></equipmentused>
        <notes><para>Sharks &amp; a turtle</para><para>Weather: Sunny</para></notes>
        <rating><datetime>2020-01-01T00:00:00</datetime><ratingvalue>8</ratingvalue></rating>
      </informationafterdive>
    </dive>
  </repetitiongroup></profiledata>
</uddf>
)";

// The greatest depth is a word, not a number, so only the waypoint gives a usable depth, 12 m. The
// time has no seconds, and 281.15 K is 8 °C.
const QByteArray Uddf2 = R"(<?xml version="1.0"?>
<uddf version="2.2.0">
  <generator><name>Old Logger</name></generator>
  <profiledata><repetitiongroup>
    <dive>
      <date><year>2007</year><month>11</month><day>21</day></date>
      <time><hour>14</hour><minute>7</minute></time>
      <divenumber>3</divenumber>
      <greatestdepth>twelve</greatestdepth>
      <lowesttemperature>281.15</lowesttemperature>
      <samples><waypoint><depth>12</depth><divetime>60</divetime></waypoint></samples>
      <notes><text>Cold.</text></notes>
    </dive>
  </repetitiongroup></profiledata>
</uddf>
)";

// Units stand beside the values and are mixed: 62 ft is 18.9 m, the same as the deepest sample,
// and 32:56 min is 1976 s. The second computer's 99 m shows at once if the two are confused, and
// the trip has notes that differ from the dive's. The last dive lies outside the trip, without a
// number and with a duration that can't be read.
const QByteArray Divelog3 = R"(<divelog program='subsurface' version='3'>
<divesites>
<site uuid='abc' name='Yellow House' gps='47.4002 -123.1423'>
<geo cat='2' origin='1' value='USA'/>
<geo cat='3' origin='1' value='Washington'/>
</site>
</divesites>
<dives>
<trip date='2011-09-29' time='12:44:36' location='Hoodsport'>
<notes>Twins trip</notes>
<dive number='85' date='2011-09-29' time='12:44:36' duration='32:56 min' divesiteid='abc' rating='3'>
  <buddy>Linus, Justin</buddy>
  <divemaster>Don</divemaster>
  <notes>First dive with twins.</notes>
  <cylinder size='11.1 l' o2='32.0%' start='200.0 bar' end='60.0 bar' />
  <divecomputer model='Uemis Zurich'>
  <depth max='62 ft' mean='30 ft' />
  <temperature air='55 F' water='10.9 C' />
  <water salinity='1000 g/l' />
  <sample time='0:30 min' depth='0.0 m' temp='11.0 C' />
  <sample time='1:00 min' depth='18.9 m' temp='9.5 C' />
  </divecomputer>
  <divecomputer model='Second'>
  <depth max='99.0 m' />
  <sample time='0:30 min' depth='99.0 m' />
  </divecomputer>
</dive>
</trip>
<dive date='2011-10-01' time='09:00:00' duration='bad'>
  <location gps='1 2'>Green Bay, Larnaca, Cyprus</location>
</dive>
</dives>
</divelog>
)";

// In file order the numbers are 12, 10, none, 10 and the days 3, 1, 2 and 1 May. Sorted by date,
// the dive without a number falls between 10 and 12. The two dives of 1 May agree in every value.
// The first dive also has water below zero, -1.5 °C, and an air temperature that is no number.
const QByteArray OutOfOrderDivelog = R"(<divelog program='subsurface' version='3'>
<dives>
<dive number='12' date='2020-05-03' time='09:00:00' duration='40:00 min'>
  <notes>Third</notes>
  <divecomputer model='Wrist'><depth max='20.0 m' /><temperature water='-1.5 C' air='bad' />
  <sample time='0:00 min' depth='0.0 m' /><sample time='10:00 min' depth='20.0 m' />
  <sample time='40:00 min' depth='0.0 m' /></divecomputer>
</dive>
<dive number='10' date='2020-05-01' time='09:00:00' duration='30:00 min'>
  <divecomputer><depth max='10.0 m' /></divecomputer>
</dive>
<dive date='2020-05-02' time='15:30:00' duration='35:00 min'>
  <divecomputer><depth max='15.0 m' /></divecomputer>
</dive>
<dive number='10' date='2020-05-01' time='09:00:00' duration='30:00 min'>
  <divecomputer><depth max='10.0 m' /></divecomputer>
</dive>
</dives>
</divelog>
)";

// The dives have a date but no time. Number, buddy, depth and duration all differ, so a test can
// recognise each dive by any of them.
const QByteArray TwoDives = R"(<divelog program='other' version='3'>
<dives>
<dive number='21' date='2022-06-02' duration='50:00 min'><buddy>Ana</buddy>
<divecomputer><depth max='25.0 m' /></divecomputer></dive>
<dive number='20' date='2022-06-01' duration='45:00 min'><buddy>Ben</buddy>
<divecomputer><depth max='12.0 m' /></divecomputer></dive>
</dives>
</divelog>
)";

} // namespace Fixtures
