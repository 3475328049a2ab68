// The test case every design test uses: any warning fails the test, and each test starts with
// the display preferences off.
import QtQuick
import QtTest
import Pinewick.Design

TestCase {
    when: windowShown

    function resetPrefs() {
        A11yPrefs.largeText = false
        A11yPrefs.lightAppearance = false
        A11yPrefs.reduceMotion = false
        A11yPrefs.highContrast = false
    }

    function initTestCase() { failOnWarning(/./) }
    function init() {
        failOnWarning(/./)
        resetPrefs()
    }
    function cleanup() { resetPrefs() }
}
