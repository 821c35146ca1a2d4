<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>CValuePanel</name>
    <message>
        <source>Offset</source>
        <translation>オフセット</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>Bits</source>
        <translation>ビット</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>Offset %1</source>
        <translation>オフセット %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>選択 %1</translation>
    </message>
    <message>
        <source>Read-only</source>
        <translation>書禁</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>上書</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>挿入</translation>
    </message>
    <message>
        <source>Little endian</source>
        <translation>リトルエンディアン</translation>
    </message>
    <message>
        <source>Big endian</source>
        <translation>ビッグエンディアン</translation>
    </message>
    <message>
        <source>Data Inspector</source>
        <translation>データ インスペクター</translation>
    </message>
</context>
<context>
    <name>CHostForm</name>
    <message>
        <source>the control refuses the form&apos;s properties (%1)</source>
        <translation>コントロールがフォームのプロパティを受け付けません (%1)</translation>
    </message>
    <message>
        <source>the control cannot be activated in the form (%1)</source>
        <translation>コントロールをフォームで活性化できません (%1)</translation>
    </message>
    <message>
        <source>the form window cannot be created</source>
        <translation>フォームのウィンドウを作成できません</translation>
    </message>
    <message>
        <source>there is no control</source>
        <translation>コントロールがありません</translation>
    </message>
    <message>
        <source>the control did not save its properties</source>
        <translation>コントロールがプロパティを保存しませんでした</translation>
    </message>
    <message>
        <source>the form file cannot be written</source>
        <translation>フォーム ファイルを書き込めません</translation>
    </message>
    <message>
        <source>not a form file: %1</source>
        <translation>フォーム ファイルではありません: %1</translation>
    </message>
    <message>
        <source>the form holds no %1 control</source>
        <translation>フォームに %1 コントロールがありません</translation>
    </message>
    <message>
        <source>the data could not be handed to the new control; the form was not loaded</source>
        <translation>データを新しいコントロールに渡せなかったため、フォームを読み込みませんでした</translation>
    </message>
    <message>
        <source>a folder, not a file</source>
        <translation>フォルダーです (ファイルではありません)</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>ファイルがありません</translation>
    </message>
    <message>
        <source>not a regular file (a pipe, a device or a socket)</source>
        <translation>通常のファイルではありません (パイプ、デバイスまたはソケット)</translation>
    </message>
    <message>
        <source>cannot be read: %1</source>
        <translation>読み取れません: %1</translation>
    </message>
    <message>
        <source>the name is not UTF-8, so it cannot be passed on as it is</source>
        <translation>名前が UTF-8 ではないため、そのまま渡せません</translation>
    </message>
</context>
<context>
    <name>CHostWindow</name>
    <message>
        <source>Forms (*.frm);;All files (*)</source>
        <translation>フォーム (*.frm);;すべて (*)</translation>
    </message>
    <message>
        <source>control from %1</source>
        <translation>コントロールの読み込み元: %1</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>開く(&amp;O)...</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>名前を付けて保存(&amp;A)...</translation>
    </message>
    <message>
        <source>&amp;Load Form...</source>
        <translation>フォームを開く(&amp;L)...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Design Mode</source>
        <translation>デザイン モード(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;About Tolvar...</source>
        <translation>バージョン情報(&amp;A)...</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>(無題)</translation>
    </message>
    <message>
        <source> [design]</source>
        <translation> [デザイン]</translation>
    </message>
    <message>
        <source> [modified]</source>
        <translation> [変更あり]</translation>
    </message>
    <message>
        <source>The data has changed. Save it?</source>
        <translation>データが変更されています。保存しますか?</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>名前を付けて保存</translation>
    </message>
    <message>
        <source>Load Form</source>
        <translation>フォームを開く</translation>
    </message>
    <message>
        <source>Save Form</source>
        <translation>フォームを保存</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>元に戻す(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>やり直し(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>切り取り(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>コピー(&amp;C)</translation>
    </message>
    <message>
        <source>Du&amp;mp Copy</source>
        <translation>ダンプ コピー(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>貼り付け(&amp;P)</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>すべて選択(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>検索(&amp;F)...</translation>
    </message>
    <message>
        <source>R&amp;eplace...</source>
        <translation>置換(&amp;E)...</translation>
    </message>
    <message>
        <source>&amp;Jump to Address...</source>
        <translation>アドレスへジャンプ(&amp;J)...</translation>
    </message>
    <message>
        <source>Select by Addre&amp;ss...</source>
        <translation>アドレス指定選択(&amp;S)...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>上書き保存(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Recent Files</source>
        <translation>最近使ったファイル(&amp;R)</translation>
    </message>
    <message>
        <source>Save &amp;Form...</source>
        <translation>フォームを保存(&amp;F)...</translation>
    </message>
    <message>
        <source>Tolvar &amp;Help</source>
        <translation>Tolvar ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>The control did not run the command (%1).</source>
        <translation>コントロールがコマンドを実行しませんでした (%1)。</translation>
    </message>
    <message>
        <source>Pr&amp;operties...</source>
        <translation>プロパティ(&amp;O)...</translation>
    </message>
    <message>
        <source>%1 no longer exists; it has been taken off the recent files.</source>
        <translation>%1 はもうありません。最近使ったファイルの一覧から外しました。</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <source>Data Inspector</source>
        <translation>データ インスペクター</translation>
    </message>
    <message>
        <source>Data &amp;Inspector</source>
        <translation>データ インスペクター(&amp;I)</translation>
    </message>
</context>
<context>
    <name>CPropertyDialog</name>
    <message>
        <source>read-only</source>
        <translation>読み取り専用</translation>
    </message>
    <message>
        <source>available at run time only</source>
        <translation>実行時のみ使用できます</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>プロパティ</translation>
    </message>
</context>
<context>
    <name>HostHelp</name>
    <message>
        <source>the control names no help file</source>
        <translation>コントロールがヘルプ ファイルを示していません</translation>
    </message>
    <message>
        <source>the control&apos;s module is not known</source>
        <translation>コントロールのモジュールがわかりません</translation>
    </message>
    <message>
        <source>the help file %1 is missing</source>
        <translation>ヘルプ ファイル %1 が見つかりません</translation>
    </message>
    <message>
        <source>the help viewer (Winhlp32) cannot be started</source>
        <translation>ヘルプ ビューアー (Winhlp32) を起動できません</translation>
    </message>
</context>
<context>
    <name>LoadHostTranslations</name>
    <message>
        <source>Qt&apos;s translation (qtbase_%1.qm) is missing</source>
        <translation>Qt の翻訳 (qtbase_%1.qm) が見つかりません</translation>
    </message>
</context>
<context>
    <name>ViewMenu</name>
    <message>
        <source>There is no control.</source>
        <translation>コントロールがありません。</translation>
    </message>
    <message>
        <source>Single-byte</source>
        <translation>1 バイト文字</translation>
    </message>
    <message>
        <source>No text pane</source>
        <translation>テキストペインなし</translation>
    </message>
    <message>
        <source>Text &amp;Encoding</source>
        <translation>テキストの文字コード(&amp;E)</translation>
    </message>
    <message>
        <source>Single-&amp;byte</source>
        <translation>1 バイト文字(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;No text pane</source>
        <translation>テキストペインなし(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Whole-Character Search</source>
        <translation>文字単位で検索(&amp;W)</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 には値が要ります</translation>
    </message>
    <message>
        <source>--quit-after wants milliseconds, 1 to 86400000, not &quot;%1&quot;</source>
        <translation>--quit-after にはミリ秒 (1 から 86400000) を指定します。&quot;%1&quot;</translation>
    </message>
    <message>
        <source>--size wants WIDTHxHEIGHT, each 1 to 8192, not &quot;%1&quot;</source>
        <translation>--size には 幅x高さ (それぞれ 1 から 8192) を指定します。&quot;%1&quot;</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>不明なオプション %1</translation>
    </message>
    <message>
        <source>more than one data file</source>
        <translation>データ ファイルは一つだけです</translation>
    </message>
    <message>
        <source>--script and --snapshot do not go together</source>
        <translation>--script と --snapshot は一緒に使えません</translation>
    </message>
    <message>
        <source>a script loads its own files (invoke LoadFrom, loadform)</source>
        <translation>スクリプトは自分でファイルを読み込みます (invoke LoadFrom, loadform)</translation>
    </message>
    <message>
        <source>Shows this help.</source>
        <translation>このヘルプを表示します。</translation>
    </message>
    <message>
        <source>Shows the version.</source>
        <translation>バージョンを表示します。</translation>
    </message>
    <message>
        <source>Loads the form file FORM first.</source>
        <translation>先にフォーム ファイル FORM を読み込みます。</translation>
    </message>
    <message>
        <source>Closes the window after MS milliseconds.</source>
        <translation>MS ミリ秒後にウィンドウを閉じます。</translation>
    </message>
    <message>
        <source>Writes a picture of the form to OUT.png, with no display.</source>
        <translation>フォームの画像を OUT.png に書き込みます (ディスプレイは要りません)。</translation>
    </message>
    <message>
        <source>Runs the script FILE (- for standard input), with no display.</source>
        <translation>スクリプト FILE (- は標準入力) を実行します (ディスプレイは要りません)。</translation>
    </message>
    <message>
        <source>The form&apos;s size for --snapshot and --script (default 720x420).</source>
        <translation>--snapshot と --script のフォームの大きさ (既定は 720x420)。</translation>
    </message>
    <message>
        <source>The Tolvar control on a form: a binary editor.</source>
        <translation>フォーム上の Tolvar コントロール: バイナリ エディター。</translation>
    </message>
    <message>
        <source>The file to open (LoadFrom).</source>
        <translation>開くファイル (LoadFrom)。</translation>
    </message>
    <message>
        <source>see tolvar-host --help</source>
        <translation>tolvar-host --help を参照</translation>
    </message>
    <message>
        <source>note: the control has no window</source>
        <translation>注意: コントロールにウィンドウがありません</translation>
    </message>
    <message>
        <source>the picture cannot be written</source>
        <translation>画像を書き込めません</translation>
    </message>
</context>
</TS>
